/*
 * Checks the key names users read on the X11 desktop, in interface texts and under several
 * keyboard layouts. The fixture makes its desktop the current platform before a test builds any
 * view or shortcut text, and withdraws it afterwards. One test reads finished texts for Super in
 * place of Mac symbols; the other switches the session's layout with setxkbmap, waits for the
 * keyboard object to notice, then compares names by key code.
 */
#include "X11GuiTest.h"

#include <QSignalSpy>

#include "platform/KeyCodes.h"
#include "services/core/Shared.h"
#include "services/settings/KeyboardShortcut.h"
#include "services/windowlayout/GridTour.h"
#include "views/switcher/SwitcherHeader.h"
#include "views/windowsettings/WindowGridDrawingView.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

// On this desktop keys read as Linux names them, in the switcher's footer and the grid's hints.
class X11KeyNamesTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        // A skip in the base only ends the base's SetUp, so it is checked here: desktop_ is still
        // null then.
        if (IsSkipped()) return;
        platform::Platform::setCurrent(&desktop_->platform());
    }
    void TearDown() override {
        // Shared objects go first, while the desktop they may reach still exists; the base
        // destroys it last.
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
        X11GuiTest::TearDown();
    }
};

TEST_F(X11KeyNamesTest, TheSwitcherFooterAndTheGridHintsNameSuper) {
    for (bool windowsTab : {false, true}) {
        KeyHintsFooter footer(windowsTab, false);
        const QString spoken = footer.accessibleName();
        EXPECT_TRUE(spoken.contains("Super+Return edit")) << spoken.toStdString();
        EXPECT_FALSE(spoken.contains(QString::fromUtf8("⌘"))) << spoken.toStdString();
        EXPECT_FALSE(spoken.contains(QString::fromUtf8("↩"))) << spoken.toStdString();
    }
    EXPECT_EQ(WindowGridDrawingView::splitHint(false, false), "Hold Shift for vertical");
    QStringList caps;
    for (const GridTourStep& step : GridTour::steps()) caps << step.keys;
    EXPECT_TRUE(caps.contains("Super"));
    EXPECT_FALSE(caps.join(' ').contains(QString::fromUtf8("⌘")));
    // Key code 29 with modifier bit 0x100 reads "Super+0".
    EXPECT_EQ((KeyboardShortcut{29, 0x100}.displayString()), "Super+0");
}

// Every key has a readable name on every layout: what it types, capitalised as key caps show
// it, a dead key by the mark it makes; never its code.
TEST_F(X11KeyNamesTest, EveryKeyIsNamedInTheLayoutInUse) {
    if (QStandardPaths::findExecutable("setxkbmap").isEmpty()) GTEST_SKIP() << "setxkbmap is not installed";
    const struct {
        QStringList setxkbmap;
        QString code;
        // Codes stand for key positions, so one code changes its name with the layout: 50 is "^"
        // in de, "²" in fr and "Ё" in ru.
        QList<std::pair<quint32, const char*>> names;  // key code, name
    } layouts[] = {
        {{"de"}, "de", {{50, "^"}, {24, "´"}, {27, "ß"}, {41, "Ö"}, {39, "Ä"}, {16, "Z"}, {29, "0"}}},
        {{"fr"}, "fr", {{33, "^"}, {29, "À"}, {19, "É"}, {0, "Q"}, {50, "²"}}},
        {{"us", "-variant", "dvorak"}, "us", {{12, "'"}, {0, "A"}, {35, "L"}, {50, "`"}}},
        {{"ru"}, "ru", {{50, "Ё"}, {0, "Ф"}, {41, "Ж"}}},
        {{"us"}, "us", {{50, "`"}, {24, "="}, {0, "A"}}},
    };
    platform::x11::X11KeyboardLayout& keyboard = desktop_->keyboard();
    keyboard.start();
    // The layout belongs to the X session and outlasts each pass, so the last row leaves plain us
    // for the check after the loop.
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.setxkbmap.join(' ').toStdString());
        // Made before setxkbmap runs, so the change cannot slip by unseen.
        QSignalSpy changed(&keyboard, &platform::KeyboardLayout::layoutChanged);
        ASSERT_EQ(tool("setxkbmap", l.setxkbmap), 0);
        ASSERT_TRUE(waitUntil([&] { return !changed.isEmpty() && keyboard.currentLayoutCode() == l.code; }));
        for (const auto& [code, name] : l.names) EXPECT_EQ(keyName(code), QString::fromUtf8(name)) << code;
        for (quint32 code = 0; code < 128; ++code) {
            if (!platform::keyPosition(quint16(code))) continue;
            EXPECT_FALSE(keyName(code).startsWith("Key")) << code << " reads " << keyName(code).toStdString();
        }
    }
    // The defaults as this layout shows them.
    EXPECT_EQ((KeyboardShortcut{50, 0x1000}.displayString()), "Ctrl+`");
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
