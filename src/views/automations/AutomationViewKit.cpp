/*
 * Provides the small painted widgets and the builder functions that the automation pages and
 * sheets are put together from. Boxes, squares, badges and symbol buttons paint the colours they
 * were handed, while AddButton and PrimaryButton look up the accent on each paint. The buttons
 * draw themselves entirely, so each sizeHint must use the same fonts, gaps and padding as its
 * paintEvent, or text is cut off. The free functions return new widgets that belong to whatever
 * layout or parent the caller puts them in.
 */
#include "views/automations/AutomationViewKit.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

QColor pageAccent() { return qColor(toneAccent(currentSettingsTone())); }

// Scales the existing alpha instead of replacing it: a colour at alpha 0.5 with opacity 0.3 ends
// at 0.15. The colour comes in by value, so the caller's stays as it was.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QLabel* automationLabel(const QString& text, double points, int weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(settingsFont(points, weight));
    // Left to itself, QLabel guesses the format, and a user's name such as "<b>x</b>" would be
    // shown as markup.
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

void setWindowBackground(QWidget* widget, const DynamicColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, qColor(color));
    widget->setPalette(p);
    // A child widget does not paint its palette's Window colour unless this is on.
    widget->setAutoFillBackground(true);
}

RoundedBox::RoundedBox(double radius, const QColor& fill, const QColor& stroke, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(fill), stroke_(stroke) {}

void RoundedBox::setColors(const QColor& fill, const QColor& stroke) {
    fill_ = fill;
    stroke_ = stroke;
    update();
}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the 1-unit outline inside the widget: at width 100 the path runs
    // from 0.5 to 99.5, so the stroke covers 0 to 100.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, radius_, radius_);
    p.fillPath(path, fill_);
    // The default QColor() is invalid and stands for "no outline"; a fully transparent stroke is
    // skipped too.
    if (stroke_.isValid() && stroke_.alpha() > 0) {
        p.setPen(QPen(stroke_, 1));
        p.drawPath(path);
    }
}

SymbolButton::SymbolButton(const QString& symbol, double points, int weight, const QColor& color, const QString& text,
                           double textPoints, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), points_(points), weight_(weight), color_(color),
      textPoints_(textPoints) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Reachable by Tab, but a click leaves the focus where it was, for example in a text field.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolButton::sizeHint() const {
    // A text-only button ("Cancel") has no symbol square: its text sets the height.
    const bool hasSymbol = !symbol_.isEmpty();
    // A 12-point symbol gets a square of 12 + 6 = 18. With a text after it, the width is 18 + 4 +
    // the text's advance + 2.
    const double side = hasSymbol ? std::ceil(points_) + 6 : 0;
    double width = side, height = side;
    if (!text().isEmpty()) {
        const QFontMetricsF metrics(settingsFont(textPoints_, 500));
        width += (hasSymbol ? 4 : 0) + metrics.horizontalAdvance(text()) + 2;
        height = std::max(height, std::ceil(metrics.height()) + 4);
    }
    return {int(std::ceil(width)), int(height)};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled is tested first, so a disabled button stays at 0.4 whatever its pressed state.
    p.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4);
    const bool hasSymbol = !symbol_.isEmpty();
    // The same formula as in sizeHint; change both together, or the symbol and text no longer fit
    // the size the layout gave.
    const double side = hasSymbol ? std::ceil(points_) + 6 : 0;
    if (hasSymbol) SymbolImages::draw(p, QRectF(0, (height() - side) / 2, side, side), symbol_, points_, weight_, color_);
    if (!text().isEmpty()) {
        const double x = hasSymbol ? side + 4 : 0;
        p.setFont(settingsFont(textPoints_, 500));
        p.setPen(color_);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

SymbolSquare::SymbolSquare(const QString& symbol, double points, double side, double radius, const QColor& symbolColor,
                           const QColor& fill, QWidget* parent)
    : QWidget(parent), symbol_(symbol), points_(points), radius_(radius), symbolColor_(symbolColor), fill_(fill) {
    // Fixed, so a layout can't stretch the square out of shape. A fractional side is cut down to a
    // whole number.
    setFixedSize(int(side), int(side));
}

void SymbolSquare::setColors(const QColor& symbolColor, const QColor& fill) {
    symbolColor_ = symbolColor;
    fill_ = fill;
    update();
}

void SymbolSquare::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.fillPath(path, fill_);
    SymbolImages::draw(p, QRectF(rect()), symbol_, points_, 400, symbolColor_);
}

SpaceNumberBadge::SpaceNumberBadge(int number, const QColor& color, QWidget* parent)
    : QWidget(parent), number_(number), color_(color) {
    setFixedSize(26, 26);
}

void SpaceNumberBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, color_);
    p.setFont(settingsFont(12, 700, platform::FontDesign::Rounded));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
}

AddButton::AddButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AddButton::sizeHint() const {
    const double textWidth = QFontMetricsF(settingsFont(11, 500)).horizontalAdvance(text());
    // Left padding 8, symbol 12, gap 4, the text, right padding 8. A text 30.2 wide gives 62.2,
    // rounded up to 63 so the last letter isn't clipped.
    return {int(std::ceil(8 + 12 + 4 + textWidth + 8)), 22};
}

void AddButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = pageAccent();
    p.setOpacity(isDown() ? 0.7 : 1.0);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    p.fillPath(path, withOpacity(accent, 0.1));
    SymbolImages::draw(p, QRectF(8, 0, 12, height()), QStringLiteral("plus"), 10, 600, accent);
    p.setFont(settingsFont(11, 500));
    p.setPen(accent);
    // 24 is the 8 + 12 + 4 that sizeHint counts before the text.
    p.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Expanding makes the button take the width its layout has to spare; the hint's width is just
    // the size it asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PrimaryButton::sizeHint() const {
    const QFontMetricsF m(settingsFont(13, 600));
    return {int(std::ceil(m.horizontalAdvance(text()) + 24)), int(std::ceil(m.height() + 24))};
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    const QColor fill = isEnabled() ? pageAccent() : QColor(142, 142, 147);
    // A factor of 115 divides the colour's brightness by 1.15, so a press shows on the accent
    // without a second colour.
    p.fillPath(path, isDown() ? fill.darker(115) : fill);
    p.setFont(settingsFont(13, 600));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
}

QWidget* automationDivider() {
    auto* line = new RoundedBox(0, qColor(AppColors::border()));
    line->setFixedHeight(1);
    return line;
}

QScrollArea* automationScrollArea(QWidget* content, bool opaque) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Not a stop of the Tab chain: it holds controls, which scroll into view as Tab reaches them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area takes ownership of the content and deletes it along with itself.
    scroll->setWidget(content);
    if (opaque) {
        setWindowBackground(scroll->viewport(), AppColors::background());
        setWindowBackground(content, AppColors::background());
    } else {
        scroll->viewport()->setAutoFillBackground(false);
    }
    return scroll;
}

QDialog* makeAutomationSheet(QWidget* parent, const QString& title, const QSize& size) {
    // The dialog is parented to the whole window, as window modality blocks that window and not
    // just the widget asking. A null parent gives a dialog without an owner.
    auto* sheet = new QDialog(parent ? parent->window() : nullptr);
    sheet->setWindowTitle(title);
    sheet->setWindowModality(Qt::WindowModal);
    // Callers must not keep a plain pointer past closing. The sheet comes back unopened, so
    // showing it is up to the caller.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setFixedSize(size);
    setWindowBackground(sheet, AppColors::background());
    return sheet;
}

QWidget* sheetHeader(const QString& title, QLabel* subtitle, const QList<QWidget*>& trailing) {
    auto* header = new QWidget;
    setWindowBackground(header, AppColors::cardBackground());
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(automationLabel(title, 16, 600, qColor(AppColors::textPrimary())));
    // The subtitle may be null. Otherwise the header becomes its parent through the layout, as it
    // does for the trailing widgets, which keep their order from left to right.
    if (subtitle) texts->addWidget(subtitle);
    row->addLayout(texts);
    row->addStretch(1);
    for (QWidget* w : trailing) row->addWidget(w);
    return header;
}

QAbstractButton* plainTextButton(const QString& text) {
    // With an empty symbol SymbolButton leaves out the square, so the 0 and 400 passed for it have
    // no effect and the 13-point text sets the size.
    auto* button = new SymbolButton(QString(), 0, 400, qColor(AppColors::textSecondary()), text, 13);
    return button;
}

QColor spaceColor(qint64 spaceID, int indexOnDisplay) {
    const SpaceColor& c = SettingsManager::shared().color(spaceID, indexOnDisplay);
    // The channels are passed on as fractions from 0 to 1. No alpha is given, so the colour is
    // opaque.
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

}  // namespace wendlow

#include "moc_AutomationViewKit.cpp"
