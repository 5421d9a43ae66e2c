// Screens drawn at a scale: what the desktop reports in device pixels reaches the app in the
// coordinates Qt places widgets in, and our windows land in the device pixels they should.
// The suite runs on the usual 1× screen, on a 2560×1600 screen at 2× (asked for by
// QT_SCALE_FACTOR and by Xft.dpi) and on two monitors at 2× and 1× (see CMakeLists.txt); its
// expectations come from Qt's own screens.

#include "X11GuiTest.h"

#include "platform/WindowControl.h"
#include "platform/sim/VirtualScheduler.h"
#include "services/automations/ToastManager.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/windowlayout/DragOverlayFactory.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "views/automations/ToastPanels.h"
#include "views/notch/DragToSwitchTipPanel.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/tiling/DragOverlayPanels.h"
#include "views/tiling/GridPanels.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11ScaledScreensTest : public X11ViewsTest {
protected:
    // A screen of Qt's in device pixels: Qt keeps its corner and multiplies its size.
    static QRect deviceRect(const QScreen* q) {
        return QRect(q->geometry().topLeft(), q->geometry().size() * q->devicePixelRatio());
    }
    // The device point `fraction` of the way across `q`, and where Qt has it.
    static QPoint devicePoint(const QScreen* q, QPointF fraction) {
        const QRect d = deviceRect(q);
        return d.topLeft() + QPoint(int(d.width() * fraction.x()), int(d.height() * fraction.y()));
    }
    static QPointF logicalPoint(const QScreen* q, QPoint device) {
        return QPointF(q->geometry().topLeft()) + QPointF(device - q->geometry().topLeft()) / q->devicePixelRatio();
    }
    // The window manager's work area on `q`, in device pixels.
    QRect deviceWorkArea(const QScreen* q) {
        const QRect area = workArea();
        return area.isValid() ? area.intersected(deviceRect(q)) : deviceRect(q);
    }
    static QScreen* screenOf(QPoint device) {
        for (QScreen* q : QGuiApplication::screens())
            if (deviceRect(q).contains(device)) return q;
        return nullptr;
    }
    std::optional<platform::ScreenInfo> reported(const QScreen* q) {
        for (const platform::ScreenInfo& s : desktop_->platform().screens->screens())
            if (s.frame.contains(QRectF(q->geometry()).center())) return s;
        return std::nullopt;
    }
    QScreen* mainScreen() {
        const std::optional<quint32> main = desktop_->platform().screens->mainDisplayID();
        for (QScreen* q : QGuiApplication::screens())
            if (const auto s = reported(q); s && s->displayNumber == main) return q;
        return QGuiApplication::primaryScreen();
    }

    // Every top-level widget of ours that shows lies wholly on one monitor, in device pixels
    // `scale` times its logical size, once the server has caught up with it.
    void expectOurWindowsOnScreen(const char* what) {
        QStringList wrong;
        const auto check = [&] {
            settle();
            wrong.clear();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || !w->windowHandle()) continue;
                QScreen* q = w->windowHandle()->screen();
                const QRect device = rootGeometry(idOf(*w));
                const double dpr = q->devicePixelRatio();
                if (!deviceRect(q).contains(device) || std::abs(device.width() - w->width() * dpr) > 1 ||
                    std::abs(device.height() - w->height() * dpr) > 1)
                    wrong << QStringLiteral("%1 %2×%3 at %4,%5 (%6×%7 at %8×)")
                                 .arg(QString::fromLatin1(w->metaObject()->className()))
                                 .arg(device.width()).arg(device.height()).arg(device.x()).arg(device.y())
                                 .arg(w->width()).arg(w->height()).arg(dpr);
                // WM_NORMAL_HINTS: flags (base size 256), ..., base width and height (15, 16). A
                // window manager that keeps a window to its base and steps (fluxbox) takes a
                // negative base for a size of 65534.
                const QList<quint32> hints = x().cardinals(idOf(*w), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
                if (hints.size() > 16 && (hints[0] & 256) && (qint32(hints[15]) < 0 || qint32(hints[16]) < 0))
                    wrong << QStringLiteral("%1 asks for a base size of %2×%3")
                                 .arg(QString::fromLatin1(w->metaObject()->className()))
                                 .arg(qint32(hints[15])).arg(qint32(hints[16]));
            }
            return wrong.isEmpty();
        };
        EXPECT_TRUE(pollUntil(check, 5000)) << what << ": " << wrong.join("; ").toStdString();
    }
};

TEST_F(X11ScaledScreensTest, ScreensAndThePointerAreWhereQtHasThem) {
    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    ASSERT_FALSE(qtScreens.isEmpty());
    // The set-up took: its largest scale is the one asked for (WENDLOW_TEST_TOP_SCALE).
    double top = 0;
    for (QScreen* q : qtScreens) top = std::max(top, q->devicePixelRatio());
    EXPECT_EQ(top, qEnvironmentVariableIsSet("WENDLOW_TEST_TOP_SCALE")
                       ? qEnvironmentVariable("WENDLOW_TEST_TOP_SCALE").toDouble()
                       : 1.0);
    for (QScreen* q : qtScreens) {
        SCOPED_TRACE(q->name().toStdString());
        const std::optional<platform::ScreenInfo> s = reported(q);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->frame, QRectF(q->geometry()));
        EXPECT_EQ(s->scale, q->devicePixelRatio());
        EXPECT_TRUE(s->frame.contains(s->visibleFrame));
        EXPECT_EQ(desktop_->platform().screens->scaling().toDeviceRect(s->visibleFrame), deviceWorkArea(q));

        // Asked for, and where global input reports a click on the desktop.
        std::optional<QPointF> clicked;
        const auto id = desktop_->globalInput().subscribe(
            platform::InputKind::ButtonDown, [&](const platform::GlobalInputEvent& e) { clicked = e.location; });
        settle();
        const QPoint device = devicePoint(q, {0.3, 0.6});
        ASSERT_EQ(tool("xdotool", {"mousemove", QString::number(device.x()), QString::number(device.y()), "click", "1"}), 0);
        EXPECT_EQ(desktop_->platform().input->mouseLocation(), logicalPoint(q, device));
        EXPECT_TRUE(waitUntil([&] {
            settle();
            return clicked.has_value();
        }));
        EXPECT_EQ(clicked.value_or(QPointF(-1, -1)), logicalPoint(q, device));
        desktop_->globalInput().unsubscribe(id);
    }
    EXPECT_EQ(desktop_->platform().screens->scaling().isIdentity(),
              std::all_of(qtScreens.cbegin(), qtScreens.cend(), [](QScreen* q) { return q->devicePixelRatio() == 1; }));
}

// Another app's window is read and moved in logical coordinates, from monitor to monitor: its
// size is taken at the scale of the monitor it is moved to.
TEST_F(X11ScaledScreensTest, AnotherAppsWindowIsReadAndMovedWhereQtHasIt) {
    platform::WindowControl* control = desktop_->windowControl();
    ASSERT_TRUE(control);
    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    const xcb_window_t w = activeOtherWindow(QRect(devicePoint(qtScreens.first(), {0.1, 0.2}), QSize(400, 300)));
    const platform::WindowHandle handle{4242, w};
    std::optional<QRectF> frame;
    ASSERT_TRUE(pollUntil([&] {
        settle();
        frame = control->frame(handle);
        return frame && frame->width() > 0;
    }));
    // The frame holds the client, at the client's place in logical coordinates of the monitor
    // the window manager put it on.
    const QRect client = rootGeometry(w);
    QScreen* on = screenOf(client.center());
    ASSERT_TRUE(on);
    EXPECT_TRUE(frame->adjusted(-0.5, -0.5, 0.5, 0.5).contains(
        QRectF(logicalPoint(on, client.topLeft()), QSizeF(client.size()) / on->devicePixelRatio())));

    for (QScreen* q : qtScreens) {
        SCOPED_TRACE(q->name().toStdString());
        const QRectF target(QPointF(q->geometry().topLeft()) + QPointF(60, 50), QSizeF(320, 240));
        ASSERT_EQ(control->setPosition(handle, target.topLeft()), platform::WindowStatus::Success);
        ASSERT_EQ(control->setSize(handle, target.size()), platform::WindowStatus::Success);
        EXPECT_TRUE(pollUntil([&] {
            settle();
            frame = control->frame(handle);
            return frame && (frame->topLeft() - target.topLeft()).manhattanLength() <= 2 &&
                   std::abs(frame->width() - target.width()) <= 2 && std::abs(frame->height() - target.height()) <= 2;
        }, 5000)) << "asked for " << target.x() << "," << target.y() << "; now at " << frame->x() << "," << frame->y()
                  << " " << frame->width() << "×" << frame->height();
        // In device pixels the client lies on this monitor, at its scale.
        const double dpr = q->devicePixelRatio();
        EXPECT_TRUE(deviceRect(q).contains(rootGeometry(w)));
        EXPECT_GE(rootGeometry(w).width(), int((target.width() - 20) * dpr));
        EXPECT_LE(rootGeometry(w).width(), int(target.width() * dpr));
    }
}

TEST_F(X11ScaledScreensTest, OurWindowsAndPanelsFillTheirPlaceInDevicePixels) {
    // The grid covers each monitor's work area exactly.
    GridPanels panels(desktop_->platform(), nullptr);
    for (QScreen* q : QGuiApplication::screens()) {
        SCOPED_TRACE(q->name().toStdString());
        const std::optional<platform::ScreenInfo> s = reported(q);
        ASSERT_TRUE(s);
        std::unique_ptr<GridPanelSurface> grid =
            panels.makeGridPanel(WindowGridLayout::builtin(WindowArrangement::quarters, false), false, 8);
        grid->place(s->visibleFrame);
        QWidget* shown = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            settle();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) shown = w;
            return shown != nullptr;
        }));
        EXPECT_EQ(rootGeometry(idOf(*shown)), deviceWorkArea(q));
        expectOurWindowsOnScreen("the grid");
        grid->hide();
        grid.reset();
        settle();
    }

    // A toast sits 16 points from the top right of the main work area.
    QScreen* main = mainScreen();
    ToastManager toasts(desktop_->platform());
    auto* toastPanels = new ToastPanels(desktop_->platform(), &toasts);
    toasts.setPresenter(toastPanels);
    toasts.show("Opened Mail", QStringLiteral("checkmark.circle.fill"), 260, 60);
    ASSERT_EQ(toasts.toastWindows().size(), 1);
    Panel* toast = toastPanels->panel(toasts.toastWindows().first().id);
    ASSERT_TRUE(toast);
    ASSERT_TRUE(waitUntil([&] { return toast->windowHandle() && toast->windowHandle()->isExposed(); }));
    settle();
    const double dpr = main->devicePixelRatio();
    const QRect work = deviceWorkArea(main);
    const QRect placed = rootGeometry(idOf(*toast));
    EXPECT_NEAR(placed.right() + 1, work.right() + 1 - 16 * dpr, 1);
    EXPECT_NEAR(placed.top(), work.top() + 16 * dpr, 1);
    EXPECT_NEAR(placed.width(), 260 * dpr, 1);

    // The welcome window, framed, fits the main work area.
    OnboardingWindowController& onboarding = OnboardingWindowController::shared();
    onboarding.show();
    QWidget* window = onboarding.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return window->windowHandle()->isExposed() && work.contains(rootGeometry(idOf(*window)));
    })) << "the welcome window leaves the work area";
    expectOurWindowsOnScreen("a toast and the welcome window");
    onboarding.close();
    settle();
}

// During a drag on any monitor, the drop preview with its hint and the first drag's tip show
// whole on the monitor of the drag, in that monitor's device pixels.
TEST_F(X11ScaledScreensTest, TheDropPreviewAndTheFirstDragsTipShowWholeOnTheMonitorOfTheDrag) {
    // The tip goes by itself four seconds after it shows, which a busy server can outlast
    // before the tip is checked, deleting it under the test: here its delays wait on a clock
    // that stands. Each tip holds that platform, so every one goes before it, closed or not.
    platform::sim::VirtualScheduler standingClock;
    platform::Platform onStandingClock = desktop_->platform();
    onStandingClock.scheduler = &standingClock;
    QPointer<DragToSwitchTipPanel> tip;
    const auto tipsGone = qScopeGuard([&] {
        delete tip.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    DragOverlayPanels overlays(desktop_->platform());
    std::unique_ptr<DropPreviewSurface> preview =
        overlays.makePreview(WindowTilingDragController::previewHint(QStringLiteral("tap")));
    preview->setTitle(QStringLiteral("Right column"));
    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    // Each monitor in turn, and back to the first: the preview comes from another monitor.
    QList<QScreen*> order = qtScreens;
    order.append(qtScreens.first());
    for (QScreen* q : order) {
        SCOPED_TRACE(q->name().toStdString());
        const std::optional<platform::ScreenInfo> s = reported(q);
        ASSERT_TRUE(s);
        const QRectF work = s->visibleFrame;
        // A narrow zone: the right third of the work area.
        preview->moveTo(QRectF(work.x() + work.width() * 2 / 3, work.y(), work.width() / 3, work.height()), true);
        QWidget* shown = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            settle();
            shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) shown = w;
            return shown != nullptr;
        }));
        EXPECT_TRUE(deviceRect(q).contains(rootGeometry(idOf(*shown)))) << "the preview is off its monitor";
        expectOurWindowsOnScreen("the drop preview");

        // The tip, with the pointer on this monitor.
        const QPoint device = devicePoint(q, {0.5, 0.5});
        ASSERT_EQ(tool("xdotool", {"mousemove", QString::number(device.x()), QString::number(device.y())}), 0);
        ASSERT_TRUE(waitUntil([&] { return desktop_->platform().input->mouseLocation() == logicalPoint(q, device); }));
        tip = DragToSwitchTipPanel::present(onStandingClock);
        ASSERT_TRUE(tip);
        ASSERT_TRUE(waitUntil([&] {
            settle();
            return tip->windowHandle() && tip->windowHandle()->isExposed();
        }));
        EXPECT_TRUE(deviceRect(q).contains(rootGeometry(idOf(*tip)))) << "the tip shows on another monitor";
        expectOurWindowsOnScreen("the first drag's tip");
        tip->close();
        settle();
    }
    preview->hide();
    settle();
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
