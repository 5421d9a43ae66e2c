// The real app at rest with its default settings, without a compositor and under one: none of
// its windows is mapped, so nothing of it shows, casts a shadow or is framed and stacked by
// the window manager until the user asks for something.

#include "X11LaunchedApp.h"

#include <QElapsedTimer>

namespace wendlow::test {
namespace WENDLOW_UNIT {

enum class Compositing { None, Xcompmgr };

class X11AtRestTest : public X11AppTest, public ::testing::WithParamInterface<Compositing> {
protected:
    void SetUp() override {
        X11AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam() == Compositing::Xcompmgr && !startCompositor()) GTEST_SKIP() << "xcompmgr is not installed";
    }

    // The app's viewable windows that can be drawn in (input-only windows draw nothing), as
    // "id name WxH+X+Y": top-level ones and those inside a window manager's frame.
    QStringList drawableAppWindows() {
        QStringList out;
        const auto visit = [&](xcb_window_t w) {
            if (x().cardinal(w, ewmh()->_NET_WM_PID) != quint32(app_.processId())) return;
            XcbReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(x().xcb(), xcb_get_window_attributes(x().xcb(), w), nullptr));
            if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) return;
            const QRect r = rootGeometry(w);
            out << QStringLiteral("%1 '%2' %3x%4+%5+%6")
                       .arg(hex(w), QString::fromUtf8(x().bytes(w, ewmh()->_NET_WM_NAME)))
                       .arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
        };
        XcbReply<xcb_query_tree_reply_t> top(xcb_query_tree_reply(x().xcb(), xcb_query_tree(x().xcb(), x().root()), nullptr));
        if (!top) return out;
        const xcb_window_t* children = xcb_query_tree_children(top.get());
        for (int i = 0; i < xcb_query_tree_children_length(top.get()); ++i) {
            visit(children[i]);
            XcbReply<xcb_query_tree_reply_t> inner(
                xcb_query_tree_reply(x().xcb(), xcb_query_tree(x().xcb(), children[i]), nullptr));
            if (!inner) continue;
            for (int j = 0; j < xcb_query_tree_children_length(inner.get()); ++j)
                visit(xcb_query_tree_children(inner.get())[j]);
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Setups, X11AtRestTest, ::testing::Values(Compositing::None, Compositing::Xcompmgr),
                         [](const ::testing::TestParamInfo<Compositing>& info) {
                             return info.param == Compositing::None ? "WithoutCompositor" : "WithXcompmgr";
                         });

TEST_P(X11AtRestTest, NothingOfOursIsMappedAtRest) {
    startAppWithHotkeys();
    ASSERT_FALSE(HasFatalFailure());
    // The labels are made a moment after start-up; the whole start has settled well within this.
    QElapsedTimer started;
    started.start();
    QStringList mapped;
    while (started.elapsed() < 3000) {
        waitFor([] { return false; }, 250);
        mapped << drawableAppWindows();
    }
    mapped.removeDuplicates();
    EXPECT_TRUE(mapped.isEmpty()) << mapped.join(", ").toStdString();
    EXPECT_EQ(app_.state(), QProcess::Running)
        << "exit status " << app_.exitStatus() << ", code " << app_.exitCode() << "\n"
        << output_.toStdString() << logFile().right(4000).toStdString();
    // The window manager is still there: its check window lives as long as it runs.
    const std::optional<quint32> check = x().cardinal(x().root(), ewmh()->_NET_SUPPORTING_WM_CHECK);
    ASSERT_TRUE(check);
    XcbReply<xcb_get_window_attributes_reply_t> alive(
        xcb_get_window_attributes_reply(x().xcb(), xcb_get_window_attributes(x().xcb(), *check), nullptr));
    EXPECT_TRUE(alive) << "the window manager is gone";
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
