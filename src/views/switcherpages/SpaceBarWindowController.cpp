/*
 * Puts a strip panel at the top of a screen, replaces it, fades it out and takes it down. show()
 * builds the panel and its view together and records both; a tile click comes back through
 * selectSpace(), which switches Space, starts the fade and closes the picker. The fade ends in
 * hide(), where the pointers, the filter and the highlight are reset together. Since show() calls
 * hide() while a bar is up, a filter or highlight meant for the replacement has to be set after
 * show().
 */
#include "views/switcherpages/SpaceBarWindowController.h"

#include "services/core/Shared.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "views/common/Panel.h"
#include "views/switcherpages/SpaceBarView.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceBarWindowController)

namespace {

// The main display's ID can be missing or match none of the listed screens; the first screen is
// used then. Without a screen service or with an empty list there is no result, and show() gives
// up.
std::optional<platform::ScreenInfo> mainOrFirstScreen(const platform::Platform& platform) {
    if (!platform.screens) return std::nullopt;
    const QList<platform::ScreenInfo> screens = platform.screens->screens();
    if (screens.isEmpty()) return std::nullopt;
    const std::optional<quint32> main = platform.screens->mainDisplayID();
    for (const platform::ScreenInfo& s : screens)
        if (main && s.displayNumber == main) return s;
    return screens.first();
}

}  // namespace

SpaceBarWindowController::SpaceBarWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// Deletes at once, without the fade. window_ is null if the panel is already gone, and deleting
// null does nothing.
SpaceBarWindowController::~SpaceBarWindowController() { delete window_.data(); }

Panel* SpaceBarWindowController::window() const { return window_; }

SpaceBarView* SpaceBarWindowController::hostingView() const { return hostingView_; }

bool SpaceBarWindowController::isVisible() const { return window_ && window_->isVisible(); }

void SpaceBarWindowController::setFilterText(const QString& text) {
    filterText_ = text;
    emit filterTextChanged();
}

void SpaceBarWindowController::setHighlightedSpaceID(std::optional<qint64> id) {
    highlightedSpaceID_ = id;
    emit highlightedSpaceIDChanged();
}

// With 1368 available, 5 Spaces give 5 * 90 + 32 = 482, while 20 would need 1832 and are held to
// 1368.
double SpaceBarWindowController::panelWidth(double availableWidth, int spaceCount) {
    return std::min(availableWidth, spaceCount * 90.0 + 32.0);
}

void SpaceBarWindowController::show(const std::optional<platform::ScreenInfo>& given) {
    if (window_) hide();
    const std::optional<platform::ScreenInfo> screen = given ? given : mainOrFirstScreen(platform_);
    if (!screen) return;
    SpaceTracker& tracker = SpaceTracker::shared();
    const std::optional<QString> displayUUID = tracker.displayUUID(*screen);
    const double available = 0.95 * screen->frame.width();
    // The width follows every Space of every display now, whatever the bar then shows.
    const double width = panelWidth(available, int(tracker.allSpaces().size()));

    auto* panel = new Panel(platform_, PanelStyle{platform::SurfaceKind::Panel, platform::WindowLevel::PopUpMenu,
                                                  /*takesFocus*/ false, /*shadow*/ false});
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    auto* view = new SpaceBarView(displayUUID, available, [this](qint64 id) { selectSpace(id); }, panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    panel->setFixedSize(int(std::lround(width)), int(barHeight));
    // Centred on the screen, its top edge just below the top of the work area.
    panel->move(int(std::lround(screen->frame.center().x() - width / 2)),
                int(std::lround(screen->visibleFrame.top() + topGap)));

    window_ = panel;
    hostingView_ = view;
    // Opacity drops to 0 before the panel comes to the front, so the fade-in starts from nothing.
    panel->fadeTo(0, MotionCurve::timed(CubicBezier::easeOut(), 0));
    panel->orderFrontRegardless();
    panel->fadeTo(1, MotionCurve::timed(CubicBezier::easeOut(), fadeInDuration));
}

void SpaceBarWindowController::fadeOutAndHide() {
    if (!window_) return;
    QPointer<Panel> faded = window_;
    QPointer<SpaceBarWindowController> self(this);
    faded->fadeTo(0, MotionCurve::timed(CubicBezier::easeIn(), fadeOutDuration), [self, faded] {
        // A bar shown again during the fade is a new panel: it stays.
        if (self && faded && self->window_ == faded) self->hide();
    });
}

void SpaceBarWindowController::hide() {
    if (Panel* panel = window_) {
        panel->orderOut();
        // hide() can run inside this panel's own fade completion, so destruction waits for the
        // event loop.
        panel->deleteLater();
    }
    // Cleared now because the panel object outlives this call. The signals come last, so listeners
    // read the emptied state.
    window_ = nullptr;
    hostingView_ = nullptr;
    filterText_.clear();
    highlightedSpaceID_.reset();
    emit filterTextChanged();
    emit highlightedSpaceIDChanged();
}

void SpaceBarWindowController::selectSpace(qint64 spaceID) {
    SpaceSwitcher::shared().switchTo(spaceID);
    fadeOutAndHide();
    SpacePickerWindowController::shared().close();
}

}  // namespace wendlow

#include "moc_SpaceBarWindowController.cpp"
