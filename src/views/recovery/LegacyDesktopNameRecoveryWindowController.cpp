/*
 * Shows the desktop name review in one top-level window and passes its two answers on to the
 * settings. show() builds a new view and window, wires both buttons, places the window and brings
 * it forward; either button and the title bar's close all lead to close(). close() raises
 * isClosing_, which stops nested calls, and frees the window 0.1 s later through the scheduler. A
 * show() inside that interval clears the flag and builds a new window, which the pending step
 * leaves alone.
 */
#include "views/recovery/LegacyDesktopNameRecoveryWindowController.h"

#include "services/core/Shared.h"
#include "views/recovery/LegacyDesktopNameRecoveryView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(LegacyDesktopNameRecoveryWindowController)

namespace {

// The top-level window: tells the controller when the user closes it, and hides while the
// app is in the background.
class RecoveryWindow : public QWidget {
public:
    // The window has no parent widget, so the controller's unique_ptr alone owns it. With
    // CustomizeWindowHint only the hints listed here apply: a title bar and a close button.
    RecoveryWindow(LegacyDesktopNameRecoveryWindowController* controller)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          controller_(controller) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Hiding sends no close event, so the controller keeps the window. The next show()
            // finds it invisible and builds a new one.
            if (state == Qt::ApplicationInactive && isVisible()) hide();
        });
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        // When a button started the close, isClosing_ is already set and this call returns at
        // once. When the user closed the window, this call starts the delayed release.
        if (controller_) controller_->close();
    }

private:
    QPointer<LegacyDesktopNameRecoveryWindowController> controller_;
};

}  // namespace

LegacyDesktopNameRecoveryWindowController::LegacyDesktopNameRecoveryWindowController(platform::Platform& platform,
                                                                                     QObject* parent)
    : QObject(parent), platform_(platform) {}

LegacyDesktopNameRecoveryWindowController::~LegacyDesktopNameRecoveryWindowController() = default;

int LegacyDesktopNameRecoveryWindowController::windowHeight(qsizetype itemCount) {
    // The sum is made in 64 bits and clamped before it is narrowed to int. Two items give 389,
    // raised to 440; three give 451; eight give 761, cut to 760.
    const qint64 height = 265 + 62 * qint64(itemCount);
    return int(std::clamp<qint64>(height, 440, 760));
}

LegacyDesktopNameRecoveryView* LegacyDesktopNameRecoveryWindowController::view() const {
    return window_ ? window_->findChild<LegacyDesktopNameRecoveryView*>() : nullptr;
}

// Needs a window: both calls in show() come after window_ is known to be set.
void LegacyDesktopNameRecoveryWindowController::activate() {
    window_->raise();
    window_->activateWindow();
    if (platform_.workspace) platform_.workspace->activateSelf();
}

void LegacyDesktopNameRecoveryWindowController::show(const QList<Item>& items) {
    isClosing_ = false;
    // A visible window keeps the rows it was built with; the new items are ignored.
    if (window_ && window_->isVisible()) {
        activate();
        return;
    }

    auto* view = new LegacyDesktopNameRecoveryView(items);
    QPointer<LegacyDesktopNameRecoveryWindowController> self(this);
    // The settings are updated even if the controller is gone; only closing the window depends on
    // it.
    view->onSave = [self](const QMap<QString, QString>& names) {
        SettingsManager::shared().applyLegacyDesktopNameRecovery(names);
        if (self) self->close();
    };
    view->onNotNow = [self] {
        SettingsManager::shared().markLegacyDesktopNameRecoveryReviewed();
        if (self) self->close();
    };

    auto window = std::make_unique<RecoveryWindow>(this);
    window->setWindowTitle(QStringLiteral("Recover Desktop Names"));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    const int height = windowHeight(items.size());
    window->setMinimumSize(580, 420);
    window->resize(kWindowWidth, height);

    // Centred on the main screen's visible area; without a main screen it stays where the
    // window system puts it.
    if (platform_.screens) {
        const QList<platform::ScreenInfo> screens = platform_.screens->screens();
        const std::optional<quint32> mainID = platform_.screens->mainDisplayID();
        const auto main = std::find_if(screens.cbegin(), screens.cend(),
                                       [&](const platform::ScreenInfo& s) { return mainID && s.displayNumber == mainID; });
        if (main != screens.cend()) {
            const QPointF centre = main->visibleFrame.center();
            // Half the size is taken off the centre to get the top left corner. With a centre of
            // (720, 450) and a height of 440, the window goes to (380, 230).
            window->move(int(centre.x() - kWindowWidth / 2.0), int(centre.y() - height / 2.0));
        }
    }

    window_ = std::move(window);  // a hidden earlier window is replaced
    window_->show();
    activate();
}

void LegacyDesktopNameRecoveryWindowController::close() {
    if (isClosing_) return;
    isClosing_ = true;
    if (window_) window_->close();
    // Only the window closed here is let go: one shown again meanwhile must stay on screen.
    QPointer<QWidget> closed = window_.get();
    platform_.scheduler->after(
        platform::seconds(0.1),
        [this, closed] {
            // The pointer is null if the window was destroyed meanwhile, and differs from window_
            // if show() replaced it. The delay also lets the button's callback and the close event
            // return before their widgets are deleted.
            if (closed && window_.get() == closed) window_.reset();
            isClosing_ = false;
        },
        this);
}

}  // namespace wendlow

#include "moc_LegacyDesktopNameRecoveryWindowController.cpp"
