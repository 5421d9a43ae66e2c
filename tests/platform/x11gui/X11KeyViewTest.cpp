#include "X11GuiTest.h"

#include "views/switcher/KeyView.h"

#include <QApplication>
#include <QSignalSpy>

#include <xcb/xtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The quick switcher's key view on a real keyboard: keys pressed by their place (as
// keyboards and XTEST send them), on each layout and with the lock keys, reach the text or the
// command the layout in use makes of them.
class X11KeyViewTest : public X11ViewsTest {
protected:
    void TearDown() override {
        if (!IsSkipped()) {
            setLocks(0);
            tool("setxkbmap", {"us"});
        }
        X11ViewsTest::TearDown();
    }

    // X keycodes (evdev + 8) of the keys pressed.
    static constexpr xcb_keycode_t kShift = 50, kSuper = 133, kCapsLock = 66, kNumLock = 77;

    void fake(quint8 type, xcb_keycode_t code) {
        xcb_test_fake_input(x().xcb(), type, code, XCB_CURRENT_TIME, x().root(), 0, 0, 0);
    }
    // One key with the modifier keys held around it.
    void press(const QList<xcb_keycode_t>& held, xcb_keycode_t key) {
        for (xcb_keycode_t m : held) fake(XCB_KEY_PRESS, m);
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        for (xcb_keycode_t m : held) fake(XCB_KEY_RELEASE, m);
        x().flush();
    }
    quint16 lockedMods() {
        const XcbReply<xcb_query_pointer_reply_t> p(
            xcb_query_pointer_reply(x().xcb(), xcb_query_pointer(x().xcb(), x().root()), nullptr));
        return p ? quint16(p->mask & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)) : 0;
    }
    // Caps Lock (Lock) and NumLock (Mod2) as asked, by pressing them.
    void setLocks(quint16 mods) {
        const quint16 now = lockedMods();
        if ((now ^ mods) & XCB_MOD_MASK_LOCK) press({}, kCapsLock);
        if ((now ^ mods) & XCB_MOD_MASK_2) press({}, kNumLock);
        ASSERT_TRUE(waitUntil([&] { return lockedMods() == mods; })) << lockedMods();
    }
    // The layout as the server has it, and as our key names read it.
    void useLayout(const QString& code) {
        ASSERT_EQ(tool("setxkbmap", {code}), 0);
        ASSERT_TRUE(waitUntil([&] { return desktop_->keyboard().currentLayoutCode() == code; }));
    }
};

TEST_F(X11KeyViewTest, KeysMeanWhatTheLayoutInUseMakesOfThem) {
    if (QStandardPaths::findExecutable("setxkbmap").isEmpty()) GTEST_SKIP() << "setxkbmap is not installed";
    constexpr quint16 none = 0, caps = XCB_MOD_MASK_LOCK, num = XCB_MOD_MASK_2;
    const struct {
        const char* layout;
        quint16 locks;
        QList<xcb_keycode_t> held;
        QList<xcb_keycode_t> keys;  // pressed one after the other (a dead key, then its letter)
        const char* reached;
    } cases[] = {
        {"us", none, {}, {38}, "char:a"},
        {"us", none, {}, {9}, "escape"},
        {"us", none, {}, {36}, "enter"},
        {"us", caps, {}, {38}, "char:A"},
        {"us", none, {}, {12}, "number:3"},
        {"us", none, {kShift}, {12}, "number:3"},
        {"us", num, {}, {89}, "number:3"},      // the number pad's 3
        {"us", num, {}, {90}, "number:0"},
        {"us", none, {}, {87}, "end"},          // its 1 without NumLock
        {"us", none, {}, {110}, "home"},
        {"us", none, {}, {115}, "end"},
        {"us", none, {}, {21}, "plus"},
        {"us", none, {kShift}, {20}, "minus"},
        {"us", caps, {kSuper}, {43}, "cmdH"},   // Caps Lock changes no command
        {"us", caps | num, {kSuper}, {57}, "cmdN"},
        {"fr", none, {}, {11}, "char:é"},       // the 2 key types é: the search's
        {"fr", none, {kShift}, {11}, "number:2"},
        {"fr", none, {}, {10}, "number:1"},     // & on the 1 key
        {"fr", none, {}, {16}, "char:è"},
        {"fr", none, {}, {18}, "char:ç"},
        {"fr", none, {}, {19}, "char:à"},
        {"fr", none, {}, {15}, "minus"},        // - on the 6 key
        {"fr", none, {}, {34, 26}, "char:ê"},   // the dead ^, then e
        {"fr", caps, {kSuper}, {43}, "cmdH"},
        {"de", none, {}, {20}, "char:ß"},       // ß on the US minus key
        {"de", caps | num, {}, {9}, "escape"},
        {"de", none, {}, {21, 26}, "char:é"},   // the dead ´ on the US equals key, then e
        {"de", none, {}, {47}, "char:ö"},
        {"de", none, {}, {35}, "plus"},         // + beside Ü
        {"ru", none, {}, {38}, "char:ф"},
        {"ru", none, {}, {12}, "number:3"},
    };
    QStringList log;
    KeyEventHandling h;
    auto rec = [&log](const char* name) { return [&log, name] { log << name; }; };
    h.onChar = [&log](const QString& c) { log << "char:" + c; };
    h.onNumber = [&log](int n) { log << QStringLiteral("number:%1").arg(n); };
    h.onPlus = rec("plus");
    h.onMinus = rec("minus");
    h.onHome = rec("home");
    h.onEnd = rec("end");
    h.onUp = rec("up");
    h.onDown = rec("down");
    h.onLeft = rec("left");
    h.onRight = rec("right");
    h.onCmdH = rec("cmdH");
    h.onCmdN = rec("cmdN");
    h.onEscape = rec("escape");
    h.onEnter = rec("enter");
    QWidget window;
    window.setGeometry(300, 200, 300, 120);
    KeyView* view = KeyView::create(h, &window);
    view->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed(); }));
    ASSERT_EQ(tool("xdotool", {"windowactivate", "--sync", hex(idOf(window))}), 0);
    view->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window && view->hasFocus(); }));

    QString layout;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, locks %2, keys %3").arg(c.layout).arg(c.locks).arg(c.keys.first()).toStdString());
        if (layout != c.layout) {
            useLayout(c.layout);
            layout = c.layout;
        }
        setLocks(c.locks);
        log.clear();
        for (xcb_keycode_t key : c.keys) press(c.held, key);
        EXPECT_TRUE(waitUntil([&] { return !log.isEmpty(); })) << "nothing reached the view";
        // Anything more would have come with the same keys.
        settle();
        EXPECT_EQ(log, QStringList{QString::fromUtf8(c.reached)});
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
