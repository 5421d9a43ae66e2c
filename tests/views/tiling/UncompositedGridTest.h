#pragma once

#include "support/TestEnvironment.h"
#include "views/common/Panel.h"
#include "views/tiling/GridPanels.h"

#include <QApplication>

#include <memory>

namespace wendlow::test {

// A desktop without a compositor and a grid panel of one cell over (0, 0, 1000, 800) with its
// drop targets shown: the number badge in the middle at (500, 400), the hint below it.
class UncompositedGridTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasCompositor = false; });
        grids_ = std::make_unique<GridPanels>(env().platform(), nullptr);
        WindowGridLayout layout;
        layout.id = QStringLiteral("whole");
        layout.cells = {QRectF(0, 0, 1, 1)};
        grid = grids_->makeGridPanel(layout, false, 0);
        grid->place(QRectF(0, 0, 1000, 800));
        grid->setDropTargetsVisible(true, true);
    }
    void TearDown() override {
        grid.reset();
        grids_.reset();
        WendlowTest::TearDown();
    }
    // Our shown panel of a level.
    static Panel* shownPanel(int level) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Panel*>(w); p && p->isVisible() && p->style().level == level) return p;
        return nullptr;
    }

    std::unique_ptr<GridPanelSurface> grid;

private:
    std::unique_ptr<GridPanels> grids_;
};

}  // namespace wendlow::test
