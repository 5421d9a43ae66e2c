#include "X11GuiTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <xcb/xtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11QtKeymapDelayTest : public X11GuiTest {
protected:
    void TearDown() override {
        if (!IsSkipped()) tool("setxkbmap", {"us"});
        X11GuiTest::TearDown();
    }
    // The key at X keycode `code` pressed and let go, whatever the keymap makes of it.
    void pressCode(xcb_keycode_t code) {
        xcb_connection_t* c = x().xcb();
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, x().root(), 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, x().root(), 0, 0, 0);
        xcb_flush(c);
    }
    // Binds one keysym to the keycode (0 unbinds it), as typing tools do for a character the
    // keymap lacks; the server has done it when this returns.
    void bind(xcb_keycode_t code, xcb_keysym_t sym) {
        xcb_connection_t* c = x().xcb();
        xcb_change_keyboard_mapping(c, 1, code, 1, &sym);
        x().serverTime();
    }
    // A text field of ours with the keyboard.
    void focus(QLineEdit& field) {
        field.setGeometry(300, 200, 300, 40);
        field.show();
        ASSERT_TRUE(waitUntil([&] { return field.windowHandle()->isExposed(); }));
        ASSERT_EQ(tool("xdotool", {"windowactivate", "--sync", hex(idOf(field))}), 0);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &field && field.hasFocus(); }));
    }
};

// The keymap notices held back for a moment still reach both readers: our key names and Qt's
// own keys in a text field follow a new layout.
TEST_F(X11QtKeymapDelayTest, ANewLayoutReachesOurKeyNamesAndQtsTypedText) {
    if (QStandardPaths::findExecutable("setxkbmap").isEmpty()) GTEST_SKIP() << "setxkbmap is not installed";
    platform::x11::X11KeyboardLayout& layout = desktop_->keyboard();
    constexpr quint16 yPosition = 16;  // the key right of T
    constexpr xcb_keycode_t yCode = 29;
    ASSERT_EQ(layout.translate(yPosition), "y");

    QLineEdit field;
    focus(field);
    pressCode(yCode);
    ASSERT_TRUE(waitUntil([&] { return field.text() == "y"; })) << field.text().toStdString();

    QSignalSpy changed(&layout, &platform::KeyboardLayout::layoutChanged);
    ASSERT_EQ(tool("setxkbmap", {"de"}), 0);
    ASSERT_TRUE(waitUntil([&] { return layout.translate(yPosition) == "z"; }));
    EXPECT_EQ(changed.count(), 1) << "the notices of one change make one read";
    // Qt has the new keymap a moment later too: the same key types "z" from then on.
    EXPECT_TRUE(waitUntil([&] {
        field.clear();
        pressCode(yCode);
        return waitUntil([&] { return !field.text().isEmpty(); }) && field.text() == "z";
    })) << field.text().toStdString();
}

// The first key after a layout change comes out in the new layout, and the keys after it in
// their order, although Qt hears of the new keymap only a moment later otherwise.
TEST_F(X11QtKeymapDelayTest, TheFirstKeysAfterANewLayoutAreReadInIt) {
    if (QStandardPaths::findExecutable("setxkbmap").isEmpty()) GTEST_SKIP() << "setxkbmap is not installed";
    constexpr xcb_keycode_t yCode = 29, tCode = 28, aCode = 38;
    QLineEdit field;
    focus(field);
    pressCode(yCode);
    ASSERT_TRUE(waitUntil([&] { return field.text() == "y"; })) << field.text().toStdString();
    field.clear();
    ASSERT_EQ(tool("setxkbmap", {"ru"}), 0);
    // Three keys at once, before anything reads the new keymap.
    pressCode(yCode);
    pressCode(tCode);
    pressCode(aCode);
    ASSERT_TRUE(waitUntil([&] { return field.text().size() == 3; })) << field.text().toStdString();
    EXPECT_EQ(field.text(), QString::fromUtf8("неф"));
}

// A typing tool binds a spare key to each character the keymap lacks just before it presses
// that key: every such character arrives, none is read with the map of a moment before.
TEST_F(X11QtKeymapDelayTest, CharactersATypingToolBindsForItsNextKeyAllArrive) {
    constexpr xcb_keycode_t spare = 8;  // a keycode the keymap leaves empty, as xdotool finds
    QLineEdit field;
    focus(field);
    const QString typed = QString::fromUtf8("éПривет");
    for (const QChar c : typed) {
        bind(spare, 0x1000000 + c.unicode());
        pressCode(spare);
        const qsizetype before = field.text().size();
        EXPECT_TRUE(waitUntil([&] { return field.text().size() > before; }, 5000))
            << "lost " << QString(c).toStdString() << " after " << field.text().toStdString();
        bind(spare, 0);
    }
    EXPECT_EQ(field.text(), typed);
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
