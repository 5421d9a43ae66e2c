#include "X11GuiTest.h"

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
        if (IsSkipped()) return;
        platform::Platform::setCurrent(&desktop_->platform());
    }
    void TearDown() override {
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
    EXPECT_EQ((KeyboardShortcut{29, 0x100}.displayString()), "Super+0");
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
