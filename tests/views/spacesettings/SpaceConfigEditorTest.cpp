/*
 * Tests the sheet that edits one space, mainly its keyboard and screen reader behaviour. The
 * fixture places the editor in a dialog and gives it a callback that closes that dialog. The test
 * then visits the tabs one by one, reads the accessible tree, and finally moves and closes with
 * keys alone.
 */
#include "views/spacesettings/SpaceConfigEditor.h"

#include "services/core/SpaceTracker.h"
#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace wendlow {
namespace WENDLOW_UNIT {

// The Space's sheet as the settings window opens it: a dialog holding the editor.
class SpaceConfigEditorTest : public test::WendlowTest {
protected:
    // Spaces are published before the editor is built because it takes the first one from the
    // tracker, and first() needs a list that is not empty.
    void SetUp() override {
        test::WendlowTest::SetUp();
        installAccessibleControls();
        test::publishSpaces(env());
        sheet_ = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(sheet_.get());
        editor_ = new SpaceConfigEditor(SpaceTracker::shared().allSpaces().first(), [this] { sheet_->close(); });
        // The layout hands the editor to the dialog, which from then on owns and deletes it.
        layout->addWidget(editor_);
        sheet_->resize(SpaceConfigEditor::sheetWidth, SpaceConfigEditor::sheetHeight);
    }
    // Destroys the dialog, and the editor with it, while the test environment is still up. After
    // this editor_ must not be used.
    void TearDown() override {
        sheet_.reset();
        test::WendlowTest::TearDown();
    }
    std::unique_ptr<QDialog> sheet_;
    SpaceConfigEditor* editor_ = nullptr;
};

TEST_F(SpaceConfigEditorTest, EveryTabIsNamedAndTheKeyboardWalksTheTabsAndCloses) {
    ASSERT_TRUE(test::activate(sheet_.get()));
    for (int tab = 0; tab < editor_->tabButtons().size(); ++tab) {
        SCOPED_TRACE(tab);
        editor_->setTab(tab);
        env().runPending();
        EXPECT_EQ(test::muteControls(sheet_.get()), "");
        const QList<test::AccessibleNode> tree = test::accessibleTree(sheet_.get());
        for (int i = 0; i < editor_->tabTitles().size(); ++i) {
            const test::AccessibleNode* node = test::findNode(tree, QAccessible::PageTab, editor_->tabTitles()[i]);
            ASSERT_NE(node, nullptr);
            // Going through all titles for each tab proves that the current page is reported as
            // selected and that the others are not.
            EXPECT_EQ(bool(node->state.selected), i == tab);
            EXPECT_EQ(node->interface->parent()->role(), QAccessible::PageTabList);
        }
    }

    // Tab reaches the tabs and Done; Right on a tab shows the next page; Escape closes.
    editor_->setTab(0);
    const QList<QWidget*> chain = test::focusChain(sheet_.get());
    for (QWidget* button : editor_->tabButtons()) EXPECT_TRUE(chain.contains(button));
    EXPECT_TRUE(chain.contains(editor_->doneButton()));
    editor_->tabButtons()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor_->tabButtons()[0], Qt::Key_Right);
    env().runPending();
    EXPECT_EQ(editor_->tab(), 1);
    EXPECT_EQ(QApplication::focusWidget(), editor_->tabButtons()[1]);
    // The key goes to the focused tab button, which leaves Escape unhandled, so it travels up to
    // the dialog, and QDialog closes on it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(sheet_->isVisible());
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
