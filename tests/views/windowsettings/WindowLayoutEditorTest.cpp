#include "views/windowsettings/WindowLayoutEditor.h"

#include "services/windowlayout/WindowTilingManager.h"
#include "support/DesktopFonts.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/windowsettings/LayoutEditorRequest.h"
#include "views/windowsettings/WindowGridDrawingCanvas.h"

#include <QLabel>
#include <QLayout>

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

}  // namespace
