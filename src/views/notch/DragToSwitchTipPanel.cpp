/*
 * Shows a card that explains dragging windows between spaces, and keeps it clear of drop previews.
 * follow() ties the monitor's request to present(), which builds the panel from the current
 * settings, fades it in and schedules its fade-out and close. The constructor works out a home
 * frame on the main screen; avoid() then measures from that home at each preview change, so the
 * card returns there once nothing lies over it. fittingHeight() and paintEvent() use the same
 * fonts, paddings and gaps, and have to be changed together.
 */
#include "views/notch/DragToSwitchTipPanel.h"

#include "views/common/KeyText.h"

#include "platform/SystemFont.h"

#include "services/core/ScreenCoordinates.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "views/common/SymbolImages.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace wendlow {

namespace {

// Serves both the panel's style and the painted card, so the surface's shape and the drawing keep
// the same corners.
constexpr double cornerRadius = 14;

PanelStyle tipStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Panel;
    style.level = platform::WindowLevel::Floating;
    style.takesFocus = false;
    style.shadow = true;
    style.allSpaces = true;
    style.shapeCornerRadius = cornerRadius;
    return style;
}

MotionCurve fade(double seconds) { return MotionCurve::timed(CubicBezier::easeInOut(), seconds); }

QFont systemFont(double points, QFont::Weight weight) { return platform::systemFont({points, int(weight)}); }

}  // namespace

QString DragToSwitchTipPanel::line(bool toggleMode, DragSwitchModifier modifier) {
    const QString glyph = WindowDragMonitor::glyph(modifier);
    // A key is pressed, not clicked, where keys are named in words.
    const QString press = keysShownAsMarks() ? QStringLiteral("click ") : QStringLiteral("press ");
    return toggleMode ? QStringLiteral("Drag a window, ") + press + glyph +
                            QStringLiteral(" to pin the spaces bar, drop it on a space to switch")
                      : QStringLiteral("Hold ") + glyph +
                            QStringLiteral(" while dragging, drag left/right to select, release to switch");
}

DragToSwitchTipPanel::DragToSwitchTipPanel(platform::Platform& platform, bool toggleMode, DragSwitchModifier modifier)
    : Panel(platform, tipStyle()), line_(line(toggleMode, modifier)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The panel owns itself: close() deletes it, so code that holds a pointer across a delay needs
    // a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title());
    // The middle of the main screen, origin at the bottom left, as the card's origin.
    const double height = fittingHeight(line_);
    // Without screens, or when none is the main one, this frame at the origin stays and screen_ is
    // left empty, a case avoid() provides for.
    QRectF frame(0, 0, panelWidth, height);
    const QList<platform::ScreenInfo> screens = platform.screens ? platform.screens->screens() : QList<platform::ScreenInfo>();
    const std::optional<quint32> main = platform.screens ? platform.screens->mainDisplayID() : std::nullopt;
    for (const platform::ScreenInfo& s : screens) {
        // An empty `main` differs from every display number, so the loop then ends without a
        // match.
        if (s.displayNumber != main) continue;
        const ScreenCoordinates coordinates = ScreenCoordinates::forScreens(screens);
        const QRectF screen = coordinates.toBottomLeft(s.frame);
        // With a bottom-left origin, y is the card's lower edge, so the card stands on the
        // screen's middle line. On a lone 1920 x 1080 screen an 80 high card gets x 750 and y 540,
        // which is 460 to 540 counted from the top.
        frame = coordinates.toTopLeft(QRectF(screen.center().x() - panelWidth / 2, screen.center().y(), panelWidth, height));
        screen_ = s.visibleFrame;
        break;
    }
    home_ = frame;
    setGeometry(frame.toAlignedRect());
    connect(&WindowTilingDragController::shared(), &WindowTilingDragController::previewFrameChanged, this,
            &DragToSwitchTipPanel::avoid);
}

std::optional<QRectF> DragToSwitchTipPanel::placedAwayFrom(const QRectF& home, const QRectF& screen,
                                                          const QRectF& preview) {
    // Rectangles that merely touch don't intersect, so a zone ending exactly at the card's edge
    // leaves it at home.
    if (preview.isNull() || !home.intersects(preview)) return home;
    // The margin counts on both sides: a 420 x 80 card needs a band of at least 468 x 128.
    const QSizeF need = home.size() + QSizeF(2 * zoneMargin, 2 * zoneMargin);
    // The screen's free bands around the zone: above, below, left and right of it.
    const QRectF bands[] = {
        QRectF(QPointF(screen.left(), screen.top()), QPointF(screen.right(), preview.top())),
        QRectF(QPointF(screen.left(), preview.bottom()), QPointF(screen.right(), screen.bottom())),
        QRectF(QPointF(screen.left(), screen.top()), QPointF(preview.left(), screen.bottom())),
        QRectF(QPointF(preview.right(), screen.top()), QPointF(screen.right(), screen.bottom())),
    };
    std::optional<QRectF> best;
    auto distance = [&](const QRectF& r) { return QLineF(r.center(), home.center()).length(); };
    for (const QRectF& band : bands) {
        // A zone that reaches the screen's edge leaves a band of zero or negative size, which
        // fails here too. The check also keeps the clamp's lower bound from passing its upper one,
        // as std::clamp requires.
        if (band.width() < need.width() || band.height() < need.height()) continue;
        // As near home as the band allows.
        QRectF r(QPointF(0, 0), home.size());
        // The centre stays half the needed size away from each band edge. With the left half of a
        // 1920 wide screen previewed, the right band allows x from 1194 to 1686; a home centre of
        // 960 becomes 1194, so the card starts at 984, 24 past the zone.
        r.moveCenter(QPointF(std::clamp(home.center().x(), band.left() + need.width() / 2, band.right() - need.width() / 2),
                             std::clamp(home.center().y(), band.top() + need.height() / 2, band.bottom() - need.height() / 2)));
        // On equal distance the earlier band wins, in the order above, below, left, right.
        if (!best || distance(r) < distance(*best)) best = r;
    }
    return best;
}

void DragToSwitchTipPanel::avoid(const QRectF& preview) {
    // With no known screen the area is just home plus its margins. A preview that meets home then
    // leaves no band large enough, so the tip hides instead of moving.
    const QRectF screen = screen_.isEmpty() ? home_.adjusted(-zoneMargin, -zoneMargin, zoneMargin, zoneMargin) : screen_;
    const std::optional<QRectF> place = placedAwayFrom(home_, screen, preview);
    if (!place) {
        // Wherever it stood, it would lie over the window's landing place.
        if (isVisible()) orderOut();
        return;
    }
    if (geometry() != place->toAlignedRect()) setGeometry(place->toAlignedRect());
    if (!isVisible()) orderFrontRegardless();
}

DragToSwitchTipPanel* DragToSwitchTipPanel::present(platform::Platform& platform) {
    const SettingsManager& settings = SettingsManager::shared();
    auto* panel = new DragToSwitchTipPanel(platform, settings.dragSwitchToggleMode(), settings.dragSwitchModifier());
    // A zero-length fade before ordering front, so the fade-in starts from nothing.
    panel->fadeTo(0, fade(0));
    panel->orderFrontRegardless();
    panel->fadeTo(1, fade(0.3));
    QPointer<DragToSwitchTipPanel> self(panel);
    // The time runs from here, so it includes the 0.3 s fade-in; the fade-out starts at 4 s and
    // ends at about 4.5 s.
    platform.scheduler->after(platform::seconds(shownSeconds), [self] {
        // The panel may have been closed, and so deleted, in the meantime.
        if (!self) return;
        // A fade nobody sees would leave the tip whole on screen for its length.
        if (!self->drawsFades()) {
            self->close();
            return;
        }
        self->fadeTo(0, fade(0.5), [self] {
            if (self) self->close();
        });
    }, panel);
    return panel;
}

// `platform` is captured by reference and has to outlive the connection, which lasts as long as
// the monitor. Each request builds a new panel.
void DragToSwitchTipPanel::follow(WindowDragMonitor& monitor, platform::Platform& platform) {
    QObject::connect(&monitor, &WindowDragMonitor::dragToSwitchTipRequested, &monitor,
                     [&platform] { present(platform); });
}

namespace {

// The text column beside the symbol: the card less 20 at each side, the symbol's 36 and 14.
constexpr double kTextWidth = DragToSwitchTipPanel::panelWidth - 2 * 20 - 36 - 14;

}  // namespace

double DragToSwitchTipPanel::fittingHeight(const QString& line) {
    const QFontMetricsF tm(systemFont(15, QFont::DemiBold)), lm(systemFont(12, QFont::Normal));
    // The 10000 high box leaves room for any number of wrapped lines; only the width limits the
    // text.
    const double lines = lm.boundingRect(QRectF(0, 0, kTextWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, line).height();
    return std::max(panelHeight, std::ceil(tm.height() + 4 + lines + 2 * 14));
}

void DragToSwitchTipPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath card;
    card.addRoundedRect(r, cornerRadius, cornerRadius);
    p.fillPath(card, QColor::fromRgbF(0, 0, 0, 0.9f));

    // A row of the symbol and the two lines, padded 20 at the sides and 14 above and below.
    const QRectF content = r.adjusted(20, 14, -20, -14);
    const double symbol = 28;
    // The box is 36 square and centred: in an 80 high card the middle is 40, so it spans 22 to 58.
    // The text then starts at 70 and is 330 wide, the width fittingHeight() measured with.
    const QRectF symbolBox(content.left(), content.center().y() - symbol / 2 - 4, symbol + 8, symbol + 8);
    SymbolImages::draw(p, symbolBox, QStringLiteral("hand.draw"), symbol, 400, QColor::fromRgbF(1, 1, 1, 0.7f));
    const QRectF textBox(symbolBox.right() + 14, content.top(), content.right() - symbolBox.right() - 14, content.height());
    const QFont titleFont = systemFont(15, QFont::DemiBold);
    const QFont lineFont = systemFont(12, QFont::Normal);
    const QFontMetricsF tm(titleFont), lm(lineFont);
    const QRectF lineRect = lm.boundingRect(textBox, Qt::TextWordWrap | Qt::AlignLeft, line_);
    const double total = tm.height() + 4 + lineRect.height();
    // Title and line are centred as one block, so spare height in a card of the least height is
    // split evenly above and below.
    const double top = textBox.center().y() - total / 2;
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(textBox.left(), top, textBox.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter, title());
    p.setFont(lineFont);
    p.setPen(QColor::fromRgbF(1, 1, 1, 0.7f));
    p.drawText(QRectF(textBox.left(), top + tm.height() + 4, textBox.width(), lineRect.height()),
               Qt::TextWordWrap | Qt::AlignLeft, line_);
}

}  // namespace wendlow

#include "moc_DragToSwitchTipPanel.cpp"
