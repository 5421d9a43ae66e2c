/*
 * Runs one cell picker at a time together with the launchers that lie over the grid's badges.
 * Opening builds a model and, when a factory is installed, a panel, then starts reading the
 * windows in the background; the rows reach the model on a later turn of the scheduler. A choice,
 * an outside click or a new opening all end in close(), which empties the members before it tells
 * anyone. Deferred work holds the controller through QPointer and the model mostly through weak
 * pointers, so a result that arrives late finds nothing to change.
 */
#include "services/windowlayout/CellPickController.h"

#include "services/core/Shared.h"
#include "services/layoutmodel/Async.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <chrono>
#include <cmath>

namespace wendlow {

WENDLOW_DEFINE_SHARED(CellPickController)

namespace {

constexpr double kBadgeSpacing = 6;
constexpr double kLauncherOutset = 4;
// Time an animated close leaves the old panel on screen before it is ordered out.
constexpr int kCloseDelayMs = 160;

double unitClamped(double v) {
    // NaN needs its own test, because std::min(NaN, 1.0) would return NaN.
    if (std::isnan(v) || v < 0) return 0;
    return std::min(v, 1.0);
}

}  // namespace

CellPickController::CellPickController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// Does not go through close(), so openChanged is not called from here.
CellPickController::~CellPickController() {
    if (monitor_ && platform_.globalInput) platform_.globalInput->unsubscribe(monitor_);
    if (loadTask_) loadTask_->cancel();
}

QRectF CellPickController::panelFrame(const QRectF& visible, const QRectF& badge) {
    double x = badge.right() + kBadgeSpacing;
    // With a visible frame 0 to 1000 wide and a badge from 860 to 900, the right side would end at
    // 906 + 352 = 1258, so the panel goes left, to 860 - 6 - 352 = 502.
    if (x + panelWidth > visible.right()) x = badge.left() - kBadgeSpacing - panelWidth;
    // Neither side fits. The outer max lets the left edge win when the visible frame is narrower
    // than the panel.
    if (x < visible.left()) x = std::max(visible.left(), std::min(badge.center().x() - panelWidth / 2, visible.right() - panelWidth));
    // Same rule vertically: a badge centred at y 100 gives 100 - 186 = -86, which is raised to a
    // visible top of 0.
    const double y = std::max(visible.top(), std::min(badge.center().y() - panelHeight / 2, visible.bottom() - panelHeight));
    return QRectF(x, y, panelWidth, panelHeight);
}

// For a panel at (502, 0) and a badge centre at (880, 100), x is 378 / 352, clamped to 1, and y is
// 100 / 372, about 0.27.
QPointF CellPickController::anchor(const QRectF& panel, const QRectF& badge) {
    return QPointF(unitClamped((badge.center().x() - panel.x()) / panelWidth),
                   unitClamped((badge.center().y() - panel.y()) / panelHeight));
}

void CellPickController::open(qint64 cell, const platform::ScreenInfo& screen, const QRectF& frame,
                              std::function<void(const CellPickRow&)> onChoose, quint32 timestamp) {
    // Listeners hear false for the old picker before they hear true for the new one.
    if (isOpen()) close(false);
    const QRectF panelRect = panelFrame(screen.visibleFrame, frame);
    auto model = std::make_shared<CellPickModel>(cell + 1, anchor(panelRect, frame));
    QPointer<CellPickController> self(this);
    // The model can outlive the controller while a closing panel fades, hence the guarded pointer.
    model->onChoose = [self, onChoose = std::move(onChoose)](const CellPickRow& row) {
        if (!self) return;
        // Closing first lets the callback open another picker. This closure survives the close
        // because the fade timer still holds the model.
        self->close(true);
        if (onChoose) onChoose(row);
    };
    model->onClose = [self] {
        if (self) self->close(true);
    };
    // Set before the panel opens and the rows load: isOpen() tests model_, and loadRows() takes
    // its weak reference from it.
    model_ = model;
    openCell_ = cell;
    if (factory_) {
        panel_ = factory_->makePanel();
        panel_->open(panelRect, model.get(), timestamp);
        // The drag gesture leaves the picker's events to it.
        WindowTilingDragController::shared().registerOverlayWindow(panel_->window(), DragOverlayRole::CellPicker);
    }
    // Drawn hidden first, then grown out of the badge's direction.
    std::weak_ptr<CellPickModel> weakModel = model;
    // The weak pointer keeps this pending turn from prolonging the model's life.
    platform_.scheduler->post([weakModel] {
        if (const std::shared_ptr<CellPickModel> m = weakModel.lock()) m->setShown(true);
    }, this);
    if (openChanged) openChanged(true);
    if (platform_.globalInput)
        monitor_ = platform_.globalInput->subscribe(
            platform::InputKind::ButtonDown, [this](const platform::GlobalInputEvent& event) { outsideClick(event); },
            this);
    loadRows(screen, model.get());
}

void CellPickController::outsideClick(const platform::GlobalInputEvent& event) {
    // Clicks in the panel or on a launcher are left to those windows to handle.
    if (!isOpen() || ownsWindow(event.ownWindow.data())) return;
    if (event.ownWindow) {
        close(true);
        return;
    }
    // A click elsewhere on the desktop: closed on the next turn, as the desktop's events are.
    QPointer<CellPickController> self(this);
    platform_.scheduler->post([self] {
        if (self) self->close(true);
    }, this);
}

void CellPickController::close(bool animated) {
    if (!isOpen()) return;
    // A load that has not delivered yet sees the cancelled token and drops its rows.
    if (loadTask_) std::exchange(loadTask_, {})->cancel();
    if (monitor_ && platform_.globalInput) platform_.globalInput->unsubscribe(monitor_);
    // Zero stands for no subscription, here and in the destructor.
    monitor_ = 0;
    // The members are emptied before any signal or callback runs, so a nested close() returns at
    // once and isOpen() is already false.
    std::shared_ptr<CellPickPanelSurface> oldPanel = std::exchange(panel_, {});
    std::shared_ptr<CellPickModel> oldModel = std::exchange(model_, {});
    openCell_.reset();
    if (animated) {
        oldModel->setShown(false);
        // Only the old panel is held, so a picker opened meanwhile is not touched.
        platform_.scheduler->after(std::chrono::milliseconds(kCloseDelayMs), [oldPanel, oldModel] {
            // The panel was given only a raw model pointer, so the timer holds the model as well
            // until the panel is out.
            if (oldPanel) oldPanel->orderOut();
        });
    } else if (oldPanel) {
        oldPanel->orderOut();
    }
    if (openChanged) openChanged(false);
}

void CellPickController::loadRows(const platform::ScreenInfo& screen, CellPickModel* model) {
    if (loadTask_) loadTask_->cancel();
    auto token = std::make_shared<CancelToken>();
    // The controller and the pending work share this token, which lets close() or a newer load
    // cancel it.
    loadTask_ = token;
    const QRectF work = screen.visibleFrame;
    std::weak_ptr<CellPickModel> weakModel = model_;
    QPointer<CellPickController> self(this);
    Q_UNUSED(model);
    WindowTilingManager::shared().engine().visibleWindows().start(work_, [self, token, weakModel, work](QList<TileWindow> windows) {
        if (!self) return;
        // Rows are built on a scheduler turn, and the checks are repeated there because the picker
        // may have closed in between.
        self->platform_.scheduler->post([self, token, weakModel, work, windows] {
            const std::shared_ptr<CellPickModel> m = weakModel.lock();
            if (!self || token->isCancelled() || !m) return;
            platform::WindowControl* control = self->platform_.windowControl;
            platform::AppCatalog* catalog = self->platform_.appCatalog;
            QList<CellPickRow> rows;
            for (const TileWindow& w : windows) {
                // Listed when more than half of the window lies on this screen.
                const QRectF inside = w.frame.intersected(work);
                // Exactly half is not enough: an 800 by 600 window with 400 by 600 inside has
                // 240000 of 480000 and is left out, so a window split evenly between two screens
                // is listed on neither.
                if (inside.isEmpty() || !(inside.width() * inside.height() > w.frame.width() * w.frame.height() / 2))
                    continue;
                CellPickRow row;
                row.window = w;
                const std::optional<platform::RunningApp> app = control ? control->application(w.pid) : std::nullopt;
                // Without a running app or a localized name, the bundle ID serves as the name, and
                // through it as the title of an untitled window.
                row.appName = app && !app->localizedName.isEmpty() ? app->localizedName : w.bundleID;
                if (app && catalog) {
                    const QString bundle = app->bundleID.isEmpty() ? w.bundleID : app->bundleID;
                    row.icon = catalog->icon(bundle);
                }
                row.title = w.title.isEmpty() ? row.appName : w.title;
                rows.append(row);
            }
            // Rows go in before loading ends, so a view reacting to loadingChanged already finds
            // them.
            m->setRows(rows);
            m->setLoading(false);
        }, self.data());
    });
}

void CellPickController::showLaunchers(const QList<Circle>& circles, std::function<void(const Circle&)> action) {
    QSet<QString> keys;
    for (const Circle& c : circles) keys.insert(c.key);
    // Launchers whose key is gone are ordered out first; erase() returns the next entry, so only
    // kept entries advance the iterator.
    for (auto it = launchers_.begin(); it != launchers_.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->orderOut();
        it = launchers_.erase(it);
    }
    for (const Circle& circle : circles) {
        // Grows the badge by 4 on each side, so a 24 by 24 badge gets a 32 by 32 launcher.
        const QRectF rect = circle.frame.adjusted(-kLauncherOutset, -kLauncherOutset, kLauncherOutset, kLauncherOutset);
        std::shared_ptr<CellPickLauncherSurface> launcher = launchers_.value(circle.key);
        if (!launcher) {
            // Without a factory no launcher can be made, but existing ones are still updated.
            if (!factory_) continue;
            launcher = factory_->makeLauncher();
            WindowTilingDragController::shared().registerOverlayWindow(launcher->window(), DragOverlayRole::CellPicker);
            launchers_.insert(circle.key, launcher);
        }
        // Set on every update because the closure holds a copy of the circle, whose cell, frame or
        // screen may differ under the same key.
        launcher->setAction([action, circle] {
            if (action) action(circle);
        });
        if (launcher->frame() != rect) launcher->setFrame(rect);
        if (!launcher->isOrderedIn()) launcher->orderFront();
    }
}

void CellPickController::hideLaunchers() {
    // Emptied first, so ownsWindow() no longer claims these windows while they are ordered out.
    const auto all = std::exchange(launchers_, {});
    for (const std::shared_ptr<CellPickLauncherSurface>& launcher : all) launcher->orderOut();
}

bool CellPickController::ownsWindow(const QWindow* window) const {
    // Keeps a null argument from matching a surface that has no window.
    if (!window) return false;
    if (panel_ && panel_->window() == window) return true;
    for (const std::shared_ptr<CellPickLauncherSurface>& launcher : launchers_)
        if (launcher->window() == window) return true;
    return false;
}

// The pointer is borrowed: it stays valid only while the launcher remains in the map, so do not
// keep it across showLaunchers() or hideLaunchers().
CellPickLauncherSurface* CellPickController::launcher(const QString& key) const {
    const auto it = launchers_.constFind(key);
    return it == launchers_.cend() ? nullptr : it->get();
}

}  // namespace wendlow

#include "moc_CellPickController.cpp"
