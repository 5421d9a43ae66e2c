/*
 * Maps a tone to its colours and applies them to buttons and to words drawn as gradient-filled
 * outlines, next to small helpers for display lists, text height and eased changes. The colours
 * are dynamic light and dark pairs, turned into a plain QColor only where something is styled or
 * painted. One file-level value holds the tone of the current settings page; code that draws later
 * reads it back, so it must be set before that drawing happens.
 */
#include "views/common/Tone.h"

#include "platform/Platform.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {
std::optional<Tone> g_currentTone;
}

const DynamicColor& toneColor(Tone tone) {
    static const DynamicColor windows = DynamicColor::dynamic(u"D2468F", u"F484C4");
    static const DynamicColor others = DynamicColor::dynamic(u"6A5AE0", u"8B7CF6");
    // Both shares the colour of Spaces here; only Windows has its own.
    return tone == Tone::Windows ? windows : others;
}

DynamicColor toneGradientEnd(Tone tone) {
    switch (tone) {
    case Tone::Spaces:
        return DynamicColor::dynamic(u"8B7CF6", u"C4B5FD");
    case Tone::Windows:
        return DynamicColor::dynamic(u"F484C4", u"FBB6DC");
    // Both starts its gradient in the Spaces colour, from toneColor, and ends in the Windows
    // colour, so the word runs through the two families.
    case Tone::Both:
        break;
    }
    return toneColor(Tone::Windows);
}

const DynamicColor& toneFillBehindWhite(std::optional<Tone> tone) {
    static const DynamicColor windows = DynamicColor::dynamic(u"B8327A", u"B8327A");
    static const DynamicColor others = DynamicColor::dynamic(u"5A4BD1", u"5A4BD1");
    // An empty optional never equals Tone::Windows, so a missing tone falls through to the other
    // fill.
    return tone == Tone::Windows ? windows : others;
}

void fillWithTone(QPushButton* button, std::optional<Tone> tone) {
    // The colour is fixed into the style sheet as text, so a later change of tone reaches the
    // button only through another call.
    const QColor fill = qColor(toneFillBehindWhite(tone));
    QPalette p = button->palette();
    p.setColor(QPalette::Button, fill);
    p.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(p);
    // Drawn as given: the widget style lightens and greys a button's colour into a gradient,
    // which took white text below a readable contrast.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1; border-radius: 6px; "
                       "padding: 3px 14px; }"
                       "QPushButton:hover { background: %2; border-color: %2; }"
                       "QPushButton:pressed { background: %3; border-color: %3; }"
                       "QPushButton:focus { border-color: %4; }")
            .arg(fill.name(), fill.darker(112).name(), fill.darker(130).name(), fill.lighter(170).name()));
}

std::optional<Tone> currentSettingsTone() { return g_currentTone; }

void setCurrentSettingsTone(std::optional<Tone> tone) { g_currentTone = tone; }

ToneWord::ToneWord(const QString& text, Tone tone, QWidget* parent) : QWidget(parent), text_(text), tone_(tone) {
    // A drawn word: read as text, not as a nameless filler.
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToneWord::sizeHint() const {
    const QFontMetrics m(font());
    return {m.horizontalAdvance(text_), m.height()};
}

void ToneWord::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF m(font());
    const double textWidth = m.horizontalAdvance(text_);
    // Word and gradient share the same left and right edges: 60 wide text in a 100 wide widget
    // starts at 20, and the gradient runs from 20 to 80, not across the whole widget.
    const double x = (width() - textWidth) / 2;
    const double baseline = (height() - m.height()) / 2 + m.ascent();
    QPainterPath path;
    path.addText(QPointF(x, baseline), font(), text_);
    QLinearGradient gradient(QPointF(x, 0), QPointF(x + textWidth, 0));
    gradient.setColorAt(0, qColor(toneColor(tone_)));
    gradient.setColorAt(1, qColor(toneGradientEnd(tone_)));
    painter.fillPath(path, gradient);
}

// Spaces on displays 2, 0, 2, 1 give 0, 1, 2; an empty list gives an empty list.
QList<int> distinctDisplayIndexes(const QList<SpaceTracker::SpaceInfo>& spaces) {
    QList<int> indexes;
    for (const SpaceTracker::SpaceInfo& s : spaces)
        if (!indexes.contains(s.displayIndex)) indexes.append(s.displayIndex);
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

double measureText(const QStringList& strings, const platform::FontSpec& font, double width) {
    const platform::TextMetrics* metrics = platform::Platform::current().textMetrics;
    if (!metrics) return 0;
    const double line = metrics->lineHeight(font);
    double extra = 0;
    for (const QString& s : strings) {
        const double height = metrics->boundingSize(s, font, width).height();
        // Each string's excess is rounded up on its own before it is added. With a line of 16,
        // heights of 16, 32 and 47.2 add 0, 16 and 32, so 48 in all. A string lower than one line
        // adds nothing and never offsets another.
        if (height - line > 0) extra += std::ceil(height - line);
    }
    return extra;
}

void withEaseInOutAnimation(double duration, const std::function<void()>& change) {
    Motion::withAnimation(MotionCurve::timed(CubicBezier::easeInOut(), duration), change);
}

}  // namespace wendlow

#include "moc_Tone.cpp"
