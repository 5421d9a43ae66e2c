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
    field.setGeometry(300, 200, 300, 40);
    field.show();
    ASSERT_TRUE(waitUntil([&] { return field.windowHandle()->isExposed(); }));
    ASSERT_EQ(tool("xdotool", {"windowactivate", "--sync", hex(idOf(field))}), 0);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &field && field.hasFocus(); }));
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

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
