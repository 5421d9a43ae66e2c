/*
 * Opens, replaces and closes the single window that hosts the grid builder, and keeps the drag
 * controller's editing flags in step with it. show() sets the flags and builds a new window unless
 * one is visible. The builder's close callback leads to close(), and the window's close event then
 * reaches windowWillClose(), which resets the flags. A closed window stays in memory, hidden,
 * until the next show() replaces it or the controller is destroyed.
 */
#include "views/windowsettings/WindowQuickGridWindowController.h"

#include "services/core/Shared.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "views/common/ScreenUnderMouse.h"
#include "views/windowsettings/WindowQuickGridBuilder.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace wendlow {

const QString WindowQuickGridWindowController::title = QStringLiteral("Create custom grid");

WENDLOW_DEFINE_SHARED(WindowQuickGridWindowController)

namespace {

// Tells the controller about every close: the close button, Escape, Cancel or a save.
class QuickGridWindow : public QWidget {
public:
    explicit QuickGridWindow(WindowQuickGridWindowController* controller)
        : QWidget(nullptr, Qt::Window), controller_(controller)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The base class runs first so that the event's final accepted state can be checked.
        // Comparing with window() keeps a window that has already been replaced from ending the
        // editing state of its successor.
        QWidget::closeEvent(event);
        if (event->isAccepted() && controller_ && controller_->window() == this)
            controller_->windowWillClose();
    }

private:
    QPointer<WindowQuickGridWindowController> controller_;
};

platform::SurfaceSpec quickGridSurface()
{
    platform::SurfaceSpec spec;
    spec.kind = platform::SurfaceKind::Normal;
    spec.level = platform::WindowLevel::ModalPanel;
    spec.takesFocus = true;
    spec.offTaskbar = false;
    spec.frameless = false;
    return spec;
}

}  // namespace

WindowQuickGridWindowController::WindowQuickGridWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform)
{
}

WindowQuickGridWindowController::~WindowQuickGridWindowController()
{
    // The window has no Qt parent, so nothing else would delete it here. A null pointer is
    // harmless.
    delete window_;
}

// Null before the first show(). After a close it still returns the hidden window's builder, with
// its last drawing.
WindowQuickGridBuilder* WindowQuickGridWindowController::builder() const
{
    return window_ ? window_->findChild<WindowQuickGridBuilder*>() : nullptr;
}

void WindowQuickGridWindowController::show()
{
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    drag.editingGrid = true;
    // Clears what an earlier close with Escape may have left set.
    drag.ignoreEditorEscape = false;
    drag.reset();
    drag.configureLayoutKeys();

    const std::optional<platform::ScreenInfo> screen = screenUnderMouse(platform_);
    // The fallback size only feeds the builder's minimum cell size; with no screen the window is
    // not positioned below either.
    const QSizeF workArea = screen ? screen->visibleFrame.size() : QSizeF(1440, 900);

    auto* window = new QuickGridWindow(this);
    window->setWindowTitle(title);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<WindowQuickGridWindowController> self(this);
    layout->addWidget(new WindowQuickGridBuilder(workArea, [self] {
        if (self)
            self->close();
    }));
    window->setFixedSize(WindowQuickGridBuilder::width, WindowQuickGridBuilder::height);
    if (platform_.surfaces)
        platform_.surfaces->apply(window, quickGridSurface());
    if (screen) {
        const QPointF centre = screen->visibleFrame.center();
        // On a 1440 × 900 visible frame at the origin the centre is (720, 450), so the window
        // moves to (380, 150).
        window->move(int(centre.x() - WindowQuickGridBuilder::width / 2.0),
                     int(centre.y() - WindowQuickGridBuilder::height / 2.0));
    }
    // window_ is switched to the new window before the old one is scheduled for deletion, so
    // window() and builder() never refer to the outgoing one.
    QPointer<QWidget> previous = window_;
    window_ = window;
    if (previous)
        previous->deleteLater();
    window->show();
    window->raise();
    window->activateWindow();
    if (platform_.workspace)
        platform_.workspace->activateSelf();
}

// Goes through QWidget::close(), so the close event fires and windowWillClose() does the cleanup.
void WindowQuickGridWindowController::close()
{
    if (window_)
        window_->close();
}

void WindowQuickGridWindowController::windowWillClose()
{
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    // Set before configureLayoutKeys(), so the keys are configured with editing already over.
    drag.editingGrid = false;
    // The Escape that closed the window must not also reach the grid.
    drag.ignoreEditorEscape = platform_.input && platform_.input->isKeyDown(escapeKeyCode);
    drag.configureLayoutKeys();
}

}  // namespace wendlow

#include "moc_WindowQuickGridWindowController.cpp"
