/*
 * Drives the quick grid editor as a user would and checks what saving leaves behind. Clicks on the
 * canvas view change the builder's layout, and saveAndUse carries that layout into the shared
 * WindowTilingManager and the layouts file. Two tests go through the shared window controller,
 * which also sets flags on the shared WindowTilingDragController. The others build a
 * WindowQuickGridBuilder directly, with a close callback of their own.
 */
#include "views/windowsettings/WindowQuickGridBuilder.h"

#include "platform/KeyEvents.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/windowsettings/WindowGridDrawingCanvas.h"
#include "views/windowsettings/WindowQuickGridWindowController.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>

using namespace wendlow;

namespace WENDLOW_UNIT {

class WindowQuickGridBuilderTest : public test::WendlowTest {
protected:
    QString layoutsFile() const
    {
        return QDir(platform::Platform::current().folders.applicationSupport)
            .filePath(QStringLiteral("WindowLayout/") + WindowLayoutStore::layoutsFileName);
    }
    // Draws three cells as the user would: two clicks on the canvas.
    static void drawThreeCells(WindowQuickGridBuilder& builder)
    {
        WindowGridDrawingView* view = builder.canvas()->view();
        // The size gives the click points their meaning: in a 600 by 350 view (300, 175) is the
        // centre and (300, 80) lies in the upper half. The first click makes two cells of one, the
        // second splits the upper cell, which gives three.
        view->resize(600, 350);
        view->pointerDown({300, 175}, 0);  // a horizontal cut
        view->pointerUp({300, 175}, 0);
        view->pointerDown({300, 80}, platform::KeyFlag::Shift);  // the top half, vertically
        view->pointerUp({300, 80}, platform::KeyFlag::Shift);
    }
};

TEST_F(WindowQuickGridBuilderTest, SaveAndUseStoresAndChoosesTheGrid)
{
    WindowQuickGridWindowController& controller = WindowQuickGridWindowController::shared();
    controller.show();
    WindowQuickGridBuilder* builder = controller.builder();
    ASSERT_TRUE(builder);
    EXPECT_TRUE(WindowTilingDragController::shared().editingGrid);
    EXPECT_EQ(builder->layout().title, "My grid");
    EXPECT_EQ(builder->cellCountText(), "1 / 16");
    EXPECT_FALSE(builder->canUndo());
    EXPECT_FALSE(builder->canStartOver());

    drawThreeCells(*builder);
    ASSERT_EQ(builder->layout().cells.size(), 3);
    EXPECT_EQ(builder->cellCountText(), "3 / 16");
    // The padding shows that the title is trimmed: it is stored as "Three".
    builder->setTitle(QStringLiteral("  Three  "));
    const QString id = builder->layout().id;
    builder->saveAndUse();

    WindowTilingManager& manager = WindowTilingManager::shared();
    const auto saved = manager.layout(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, "Three");
    EXPECT_EQ(saved->cells.size(), 3);
    EXPECT_EQ(manager.currentLayout().id, id);
    QFile file(layoutsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(id.toUtf8()));
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_FALSE(WindowTilingDragController::shared().editingGrid);

    // A new opening starts over with a new id.
    controller.show();
    EXPECT_EQ(controller.builder()->layout().title, "My grid");
    EXPECT_EQ(controller.builder()->layout().cells.size(), 1);
    EXPECT_NE(controller.builder()->layout().id, id);
    controller.close();
}

TEST_F(WindowQuickGridBuilderTest, SaveWhileTheGridIsOpenSwitchesIt)
{
    WindowTilingManager& manager = WindowTilingManager::shared();
    // With a grid already open, dropLayout has a value, and saving must replace it with the new
    // layout instead of leaving the old one showing.
    manager.openGrid(manager.layouts().first());
    ASSERT_TRUE(manager.dropLayout());
    int closes = 0;
    WindowQuickGridBuilder builder({1440, 900}, [&closes] { ++closes; });
    drawThreeCells(builder);
    builder.saveAndUse();
    ASSERT_TRUE(manager.dropLayout());
    EXPECT_EQ(manager.dropLayout()->id, builder.layout().id);
    EXPECT_EQ(closes, 1);
}

TEST_F(WindowQuickGridBuilderTest, RefusedSaveShowsTheErrorAndStaysOpen)
{
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    QDir().mkpath(QFileInfo(layoutsFile()).path());
    QFile file(layoutsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json");
    // Closing flushes the text to disk before the builder tries to save over it.
    file.close();
    int closes = 0;
    WindowQuickGridBuilder builder({1440, 900}, [&closes] { ++closes; });
    drawThreeCells(builder);
    builder.setTitle(QStringLiteral(" Mine "));
    builder.saveAndUse();
    ASSERT_TRUE(builder.error());
    EXPECT_FALSE(builder.error()->isEmpty());
    // The title is trimmed even though the save is refused, and the close callback does not run,
    // so the drawing stays available.
    EXPECT_EQ(builder.layout().title, "Mine");
    EXPECT_EQ(closes, 0);
    QFile again(layoutsFile());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "not json");
}

TEST_F(WindowQuickGridBuilderTest, UndoAfterStartOverAndBlankTitles)
{
    WindowQuickGridBuilder builder({1440, 900}, [] {});
    drawThreeCells(builder);
    const QList<QRectF> drawn = builder.layout().cells;
    // Each cut is one history entry. Starting over can be undone too, so the first undo brings
    // back all three cells and the second takes away only the vertical cut, leaving two.
    EXPECT_EQ(builder.history().size(), 2);
    builder.startOver();
    EXPECT_EQ(builder.layout().cells.size(), 1);
    builder.undo();
    EXPECT_EQ(builder.layout().cells, drawn);
    builder.undo();
    EXPECT_EQ(builder.layout().cells.size(), 2);

    builder.setTitle(QStringLiteral("   "));
    EXPECT_FALSE(builder.canSave());
    EXPECT_FALSE(builder.saveButton()->isEnabled());
}

TEST_F(WindowQuickGridBuilderTest, EscapeHeldAtCloseIsIgnoredByTheGrid)
{
    WindowQuickGridWindowController& controller = WindowQuickGridWindowController::shared();
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    controller.show();
    // The key has to be down before close, because closing is what sets ignoreEditorEscape. The
    // next show clears the flag, and a close with the key up leaves it clear.
    desktop().input.setKeyDown(WindowQuickGridWindowController::escapeKeyCode, true);
    controller.close();
    EXPECT_TRUE(drag.ignoreEditorEscape);
    EXPECT_FALSE(drag.editingGrid);

    desktop().input.setKeyDown(WindowQuickGridWindowController::escapeKeyCode, false);
    controller.show();
    EXPECT_FALSE(drag.ignoreEditorEscape);
    controller.close();
    EXPECT_FALSE(drag.ignoreEditorEscape);
}

}  // namespace
