#pragma once

#include "TestXClient.h"
#include "X11GuiSession.h"

#include "platform/x11/X11Desktop.h"
#include "services/core/Shared.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace wendlow::test {

// A test on the program's X session: the X11 desktop on it and another app's client.
class X11GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!guiSession()) GTEST_SKIP() << "no X session (Xvfb or the window manager is not installed)";
        ASSERT_TRUE(home_.isValid());
        QString error;
        desktop_ = platform::x11::X11Desktop::open(foldersIn(home_.path()), guiSession()->display(), &error);
        ASSERT_TRUE(desktop_) << error.toStdString();
        other_ = std::make_unique<OtherClient>(guiSession()->display());
    }
    void TearDown() override {
        stopCompositor();
        other_.reset();
        desktop_.reset();
        QCoreApplication::processEvents();
    }

    platform::x11::X11Connection& x() { return desktop_->connection(); }
    xcb_ewmh_connection_t* ewmh() { return x().ewmh(); }
    quint32 active() { return x().cardinal(x().root(), ewmh()->_NET_ACTIVE_WINDOW).value_or(0); }
    static quint32 idOf(QWidget& w) { return quint32(w.winId()); }
    int tool(const QString& program, const QStringList& args) { return guiSession()->run(program, args); }
    static QString hex(quint32 w) { return "0x" + QString::number(w, 16); }

    // Everything the server did before now has reached us and our handlers.
    void settle() {
        x().serverTime();
        x().dispatchPending();
        QCoreApplication::processEvents();
    }

    // A window's place on the root window.
    QRect rootGeometry(quint32 window) {
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x().xcb(), xcb_get_geometry(x().xcb(), window), nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
            x().xcb(), xcb_translate_coordinates(x().xcb(), window, x().root(), 0, 0), nullptr));
        if (!g || !t) return {};
        return QRect(t->dst_x, t->dst_y, g->width, g->height);
    }
    QRect workArea() {
        const QList<quint32> area = x().cardinals(x().root(), ewmh()->_NET_WORKAREA);
        return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
    }

    bool viewable(quint32 window) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x().xcb(), xcb_get_window_attributes(x().xcb(), window), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // A window of another app, mapped, managed and active.
    quint32 activeOtherWindow(QRect rect = QRect(60, 80, 400, 300)) {
        const quint32 w = other_->mapWindow(4242, "Editor", "_NET_WM_WINDOW_TYPE_NORMAL", rect);
        EXPECT_TRUE(waitUntil([&] {
            return x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(w);
        }));
        EXPECT_EQ(tool("wmctrl", {"-i", "-a", hex(w)}), 0);
        EXPECT_TRUE(waitUntil([&] { return active() == w; }));
        return w;
    }

    // One of our panels, shown without taking the focus and mapped.
    std::unique_ptr<QWidget> panel(const platform::SurfaceSpec& spec, QRect rect) {
        auto w = std::make_unique<QWidget>();
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setGeometry(rect);
        desktop_->surfaces().apply(w.get(), spec);
        w->show();
        EXPECT_TRUE(waitUntil([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
        return w;
    }

    // Maps another app's window of one colour and waits until the window manager has put it
    // in its place (it may move it after the map) and it shows there.
    xcb_window_t colouredWindow(QRect rect, quint32 pixel) {
        const xcb_window_t w = other_->mapWindow(4242, "Painted", "_NET_WM_WINDOW_TYPE_NORMAL", rect);
        xcb_change_window_attributes(other_->c(), w, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(other_->c(), 0, w, 0, 0, 0, 0);
        xcb_flush(other_->c());
        const QColor colour = QColor::fromRgb(pixel);
        QRect last;
        int still = 0;
        EXPECT_TRUE(pollUntil([&] {
            settle();
            const QRect now = rootGeometry(w);
            still = now == last ? still + 1 : 0;
            last = now;
            return now.isValid() && !now.isEmpty() && still >= 3 && rootPixel(now.center()) == colour;
        }));
        return w;
    }
    // What the screen shows is read, not announced: looks again every few milliseconds.
    static bool pollUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QTimer wake;
            wake.setSingleShot(true);
            wake.start(10);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    platform::ScreenCapture& capture() { return *desktop_->platform().screenCapture; }
    // What the screen shows at `at`: the root's contents, which a compositor paints into.
    QColor rootPixel(QPoint at) {
        const QImage image = capture().areaImage(QRectF(at, QSizeF(1, 1)), QSize(1, 1));
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }
    QImage rootArea(QRect area) { return capture().areaImage(area, area.size()); }
    // Pixels of a picture read back from the screen, every `step` in both directions: how many
    // are near black, and how many light (text, pale fills).
    struct Samples {
        int all = 0, black = 0, light = 0;
        double blackShare() const { return all ? double(black) / all : 1; }
    };
    static Samples samples(const QImage& image, int step = 3) {
        Samples s;
        for (int y = 0; y < image.height(); y += step)
            for (int x = 0; x < image.width(); x += step) {
                const QColor c = image.pixelColor(x, y);
                s.black += c.red() < 16 && c.green() < 16 && c.blue() < 16;
                s.light += c.lightness() > 170;
                ++s.all;
            }
        return s;
    }

    // Starts a compositor on the session (xcompmgr) and opens the desktop again so that it
    // knows; false when none is installed or it did not take the compositing selection.
    bool startCompositor() {
        if (QStandardPaths::findExecutable("xcompmgr").isEmpty()) return false;
        compositor_.setProcessEnvironment(guiSession()->environment());
        compositor_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        compositor_.start("xcompmgr", {});
        if (!compositor_.waitForStarted()) return false;
        const xcb_atom_t selection = x().intern("_NET_WM_CM_S0");
        const bool owned = pollUntil([&] {
            XcbReply<xcb_get_selection_owner_reply_t> r(
                xcb_get_selection_owner_reply(x().xcb(), xcb_get_selection_owner(x().xcb(), selection), nullptr));
            return r && r->owner != XCB_NONE;
        });
        desktop_->capabilities().refresh();
        return owned && desktop_->capabilities().hasCompositor();
    }
    void stopCompositor() {
        if (compositor_.state() == QProcess::NotRunning) return;
        compositor_.terminate();
        if (!compositor_.waitForFinished(5000)) {
            compositor_.kill();
            compositor_.waitForFinished(5000);
        }
    }

    QTemporaryDir home_;
    QProcess compositor_;
    std::unique_ptr<platform::x11::X11Desktop> desktop_;
    std::unique_ptr<OtherClient> other_;
};

// A test of our views on the program's X session: they and the shared objects they reach are
// made on the X11 desktop, and the shared objects go with the test.
class X11ViewsTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        platform::Platform::setCurrent(&desktop_->platform());
    }
    void TearDown() override {
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
        X11GuiTest::TearDown();
    }
};

}  // namespace wendlow::test
