#include "views/windowsettings/WindowLayoutEditor.h"

#include "services/windowlayout/WindowTilingManager.h"
#include "support/DesktopFonts.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/windowsettings/LayoutEditorRequest.h"
#include "views/windowsettings/WindowGridDrawingCanvas.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

using namespace wendlow;

namespace WENDLOW_UNIT {

class WindowLayoutEditorTest : public test::WendlowTest {};

// In every desktop font the hint under the grid is as tall as its wrapped lines and below
// the grid, not over its bottom.
TEST_F(WindowLayoutEditorTest, TheHintFitsBelowTheGridInEveryFont) {
    test::publishSpaces(env());
    test::forEachDesktopFont([&](const test::DesktopFont&) {
        LayoutEditorRequest request;
        request.layout = WindowTilingManager::shared().layouts().first();
        WindowLayoutEditor editor(request);
        editor.show();
        editor.layout()->activate();
        QLabel* hint = nullptr;
        for (QLabel* l : editor.findChildren<QLabel*>()) if (l->text().startsWith("Click a cell")) hint = l;
        auto* canvas = editor.findChild<WindowGridDrawingCanvas*>();
        ASSERT_TRUE(hint && canvas);
        const QRect grid(canvas->mapTo(&editor, QPoint()), canvas->size());
        const QRect text(hint->mapTo(&editor, QPoint()), hint->size());
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
        EXPECT_GT(text.top(), grid.bottom());
    });
}

// On a screen whose panels leave less room than the editor's height (a laptop's 768 lines
// and a 24 px panel), the editor with a title bar fits that room and its body scrolls: the
// footer's buttons show. On a taller screen it keeps its height.
TEST_F(WindowLayoutEditorTest, TheEditorFitsTheRoomItsScreenLeaves) {
    test::publishSpaces(env());
    struct Case {
        int screenHeight;
        int editorHeight;
    } cases[] = {{900, WindowLayoutEditor::height}, {768, 768 - 24 - 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenHeight);
        QList<platform::ScreenInfo> screens = desktop().screens.screens();
        ASSERT_FALSE(screens.isEmpty());
        screens[0].frame.setHeight(c.screenHeight);
        screens[0].visibleFrame = screens[0].frame.adjusted(0, 24, 0, 0);
        desktop().screens.setScreens(screens);
        desktop().input.setMouseLocation(screens[0].frame.center());
        LayoutEditorRequest request;
        request.layout = WindowTilingManager::shared().layouts().first();
        WindowLayoutEditor editor(request);
        editor.show();
        editor.layout()->activate();
        EXPECT_EQ(editor.size().height(), c.editorHeight);
        for (QPushButton* button : editor.findChildren<QPushButton*>()) {
            if (button->text() != "Save layout" && button->text() != "Cancel") continue;
            const QRect shown(button->mapTo(&editor, QPoint()), button->size());
            EXPECT_TRUE(editor.rect().contains(shown)) << button->text().toStdString();
        }
    }
}

}  // namespace
