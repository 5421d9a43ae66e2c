#pragma once

#include "TestXClient.h"
#include "X11GuiSession.h"

#include "platform/x11/X11Desktop.h"

#include <QCoreApplication>
#include <QTemporaryDir>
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

    QTemporaryDir home_;
    std::unique_ptr<platform::x11::X11Desktop> desktop_;
    std::unique_ptr<OtherClient> other_;
};

}  // namespace wendlow::test
