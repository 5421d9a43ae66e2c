/*
 * Draws the tour over a whole screen and hosts it in a panel. Changes of step, targets or screen
 * frame in the tour lead to place(), which works out the spotlight, card and nub again from the
 * tour's present state. The card's buttons only call the tour and leave the redrawing to those
 * signals. The panel creates the overlay, registers its native window with the drag controller and
 * takes it off again on dismissal or destruction. Without a compositor it also hands the overlay a
 * picture of the screen, and having one is what makes place() cut the window's shape.
 */
#include "views/tiling/GridTourOverlay.h"

#include "services/windowlayout/GridToolbarRules.h"
#include "services/core/Shared.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "views/common/Motion.h"
#include "views/switcherpages/TourViews.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

namespace wendlow {

GridTourOverlay::GridTourOverlay(GridTour& tour, double cardWidth, QWidget* parent)
    : QWidget(parent), tour_(tour), cardWidth_(cardWidth) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Grid tour"));
    dim_ = new TourDim(this);
    cardBox_ = new QWidget(this);
    cardBox_->setAttribute(Qt::WA_TranslucentBackground);
    // The nub is a child of the card's box, so it is hidden, shown and moved together with the
    // card.
    nub_ = new PopoverNub(QColor::fromRgbF(0.12f, 0.12f, 0.12f), Qt::BottomEdge, cardBox_);
    connect(&tour_, &GridTour::stepChanged, this, &GridTourOverlay::place);
    connect(&tour_, &GridTour::targetsChanged, this, &GridTourOverlay::place);
    connect(&tour_, &GridTour::screenFrameChanged, this, &GridTourOverlay::place);
    place();
}

// Turns the target's reported rectangle into this view's coordinates with the help of the tour's
// screen frame. A target that is not reported gives none, which place() answers by hiding the
// card.
std::optional<QRectF> GridTourOverlay::spotlightRect(const QString& target) const {
    const auto it = tour_.targets().constFind(target);
    if (it == tour_.targets().cend()) return std::nullopt;
    return tourSpotlightRect(it.value(), tour_.screenFrame());
}

std::optional<QRectF> GridTourOverlay::currentSpotlight() const { return spotlightRect(tour_.shownStep().target); }

void GridTourOverlay::setBackdrop(const QPixmap& picture) {
    backdrop_ = picture;
    update();
}

void GridTourOverlay::nextStep() { tour_.advance(); }

void GridTourOverlay::rebuildCard() {
    // Keeps the index in range: with five steps, a step of 7 becomes index 4 and the card reads
    // number 5. The clamp needs at least one step, since its upper bound would otherwise fall
    // below zero.
    const int step = std::clamp(tour_.step(), 0, int(GridTour::steps().size()) - 1);
    // place() also runs on resizes and target changes; the card is built anew only when the step
    // differs.
    if (card_ && step == cardStep_) return;
    delete card_;
    const GridTourStep& s = tour_.shownStep();
    TourCard::Fields fields;
    fields.number = step + 1;
    fields.count = int(GridTour::steps().size());
    fields.title = s.title;
    fields.text = s.body;
    fields.keys = s.keys;
    fields.keysCaption = s.keysCaption;
    fields.showBack = true;
    card_ = new TourCard(fields, cardBox_);
    card_->setFixedWidth(int(cardWidth_));
    card_->onSkip = [this] { tour_.finish(); };
    card_->onBack = [this] { tour_.back(); };
    card_->onNext = [this] { nextStep(); };
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    card_->show();
    cardStep_ = step;
}

void GridTourOverlay::place() {
    const std::optional<QRectF> spot = currentSpotlight();
    dim_->setGeometry(rect());
    dim_->setHole(spot, 12);
    if (!spot) {
        cardBox_->hide();
    } else {
        // The card must exist before its height is measured below, as the height depends on this
        // step's text.
        rebuildCard();
        const TourCardPlacement placement = tourCardPlacement(*spot, width(), cardWidth_);
        cardBox_->setGeometry(placement.frame.toAlignedRect());
        const int cardHeight = card_->hasHeightForWidth() ? card_->heightForWidth(int(cardWidth_)) : card_->sizeHint().height();
        // The card ends 8 above the bottom of the box, leaving that strip to the nub: in a box 208
        // high, a card of 180 starts at 20 and ends at 200.
        card_->setGeometry(0, cardBox_->height() - 8 - cardHeight, int(cardWidth_), cardHeight);
        // With a card 300 wide and no offset the nub's left edge is at 142; nubOffset shifts it
        // from there.
        nub_->move(int(std::lround(cardWidth_ / 2 - 8 + placement.nubOffset)), cardBox_->height() - 8);
        cardBox_->show();
        cardBox_->raise();
    }
    // Without a compositor the spotlight is a hole in the window itself.
    if (!backdrop_.isNull() && window()) {
        // Starts from the full window each time, so the hole of the step before closes, and
        // without a spotlight nothing is cut out.
        QRegion region(window()->rect());
        if (spot) {
            QPainterPath hole;
            // The mask is in window coordinates while the spotlight is in this view's, hence the
            // translation. The radius matches the hole given to the dimming above.
            hole.addRoundedRect(spot->translated(mapTo(window(), QPoint(0, 0))), 12, 12);
            for (const QPolygonF& polygon : hole.toFillPolygons()) region -= QRegion(polygon.toPolygon());
        }
        window()->setMask(region);
        if (QWindow* handle = window()->windowHandle()) handle->setMask(region);
    }
    update();
}

void GridTourOverlay::resizeEvent(QResizeEvent*) { place(); }

void GridTourOverlay::showEvent(QShowEvent*) {
    // Mapping the panel resets its window's shape: cut the spotlight again once it is mapped.
    place();
    // The zero timer fires once control is back in the event loop; with this view as its context
    // it is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, &GridTourOverlay::place);
}

void GridTourOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!backdrop_.isNull())
        p.drawPixmap(rect(), backdrop_);
    else
        p.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.01f));  // the click catcher
}

// Accepting press and release keeps Qt from passing them on to the parent widget.
void GridTourOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void GridTourOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

namespace {
PanelStyle tourStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Overlay;
    style.level = GridTourPanel::kLevel;
    style.takesFocus = false;
    style.shadow = false;
    style.outsideWindowManager = true;
    style.allSpaces = true;
    return style;
}
}  // namespace

GridTourPanel::GridTourPanel(platform::Platform& platform, GridTour& tour, const QRectF& screenFrame)
    : Panel(platform, tourStyle()), platform_(platform) {
    setAttribute(Qt::WA_TranslucentBackground);
    overlay_ = new GridTourOverlay(tour, 300, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlay_);
    setGeometry(screenFrame.toAlignedRect());
    // Needs the geometry set above, and has to come before the panel is shown, or the picture
    // would contain the panel itself.
    takeBackdrop();
    // Jumps to transparent with no duration, so that the fade below starts from nothing.
    fadeTo(0, MotionCurve::timed(CubicBezier::easeInOut(), 0));
    orderFrontRegardless();
    fadeTo(1, MotionCurve::timed(CubicBezier::easeInOut(), kFadeSeconds));
    // Asked for only after the panel is ordered front, because a widget may have no native window
    // before it is shown.
    if (QWindow* handle = windowHandle()) {
        registered_ = handle;
        WindowTilingDragController::shared().registerOverlayWindow(handle, DragOverlayRole::TourOverlay);
    }
}

GridTourPanel::~GridTourPanel() {
    // dismiss() clears registered_, so a dismissed panel is not unregistered twice. The instance
    // check avoids calling on a controller that is already gone at shutdown.
    if (registered_ && hasSharedInstance<WindowTilingDragController>())
        WindowTilingDragController::shared().unregisterOverlayWindow(registered_);
}

void GridTourPanel::takeBackdrop() {
    // Missing capabilities count as no compositor. With one, the backdrop stays null and place()
    // leaves the window's shape alone.
    if (platform_.capabilities && platform_.capabilities->hasCompositor()) return;
    const QRect frame = geometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) return;
    // The grab takes coordinates relative to the screen: a frame at x 1920 on a screen that starts
    // at 1920 becomes 0.
    const QRect local = frame.translated(-screen->geometry().topLeft());
    overlay_->setBackdrop(screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()));
}

void GridTourPanel::setFrame(const QRectF& frame) {
    const bool shown = isVisible();
    // Hidden first so that the new backdrop shows the screen below and not this panel.
    if (shown) hide();
    setGeometry(frame.toAlignedRect());
    takeBackdrop();
    if (shown) orderFrontRegardless();
}

// Unregisters at once, even when a fade follows. The panel deletes itself afterwards, so a caller
// must give up its ownership and not delete it again.
void GridTourPanel::dismiss(bool fade) {
    if (registered_ && hasSharedInstance<WindowTilingDragController>())
        WindowTilingDragController::shared().unregisterOverlayWindow(registered_);
    registered_.clear();
    if (!fade) {
        orderOut();
        deleteLater();
        return;
    }
    fadeTo(0, MotionCurve::timed(CubicBezier::easeInOut(), kFadeSeconds), [this] {
        orderOut();
        deleteLater();
    });
}

}  // namespace wendlow

#include "moc_GridTourOverlay.cpp"
