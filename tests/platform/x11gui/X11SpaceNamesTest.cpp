#include "X11GuiTest.h"

#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "views/spacesettings/SpaceNameRow.h"
#include "views/spacesettings/SpaceNamesEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// "Your Spaces" on this X session: a name typed with the real keyboard and committed with
// Return is stored for the window manager's desktop and reaches the state file.
class X11SpaceNamesTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        platform::Platform::setCurrent(&desktop_->platform());
    }
    void TearDown() override {
        if (!IsSkipped()) tool("wmctrl", {"-s", "0"});
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
        X11GuiTest::TearDown();
    }
};

TEST_F(X11SpaceNamesTest, ANameTypedAndCommittedWithReturnReachesTheStateFile) {
    SpaceTracker::shared().startTracking();
    SpaceTracker::shared().updateCurrentSpace();
    ASSERT_TRUE(waitUntil([] { return !SpaceTracker::shared().allSpaces().isEmpty(); }));
    QDir().mkpath(QFileInfo(WendlowState::shared().statePath()).path());
    WendlowState::shared().startObserving();

    QWidget window;
    window.setWindowTitle("Wendlow Settings");
    window.setGeometry(300, 200, 640, 420);
    auto* editor = new SpaceNamesEditor;
    (new QVBoxLayout(&window))->addWidget(editor);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed(); }));
    ASSERT_EQ(tool("xdotool", {"windowactivate", "--sync", hex(idOf(window))}), 0);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));

    SpaceNameRow* first = editor->rows().value(0);
    ASSERT_NE(first, nullptr);
    const qint64 id = first->space().id;
    QTest::mouseClick(first->nameField(), Qt::LeftButton);
    first->nameField()->selectAll();
    ASSERT_TRUE(waitUntil([&] { return first->nameField()->hasFocus(); }));
    settle();
    ASSERT_EQ(tool("xdotool", {"type", "--delay", "20", "Inbox"}), 0);
    ASSERT_EQ(tool("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return SettingsManager::shared().customName(id) == QStringLiteral("Inbox"); }));
    // Return moved on to the next desktop's name, or left no name field focused.
    EXPECT_FALSE(first->nameField()->hasFocus());

    // The state file is rewritten at the next desktop change, which brings the new name.
    tool("wmctrl", {"-s", "1"});
    QFile state(WendlowState::shared().statePath());
    EXPECT_TRUE(waitUntil([&] {
        return state.open(QIODevice::ReadOnly) && (state.readAll().contains("\"Inbox\"") || (state.close(), false));
    })) << state.fileName().toStdString() << " exists " << QFile::exists(state.fileName());
}

}  // namespace
}  // namespace wendlow::test
