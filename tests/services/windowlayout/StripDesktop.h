#pragma once

#include "ArrangeDesktop.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow::test {

// The arranging desktop with the tiling manager started and a few layouts stored after the
// built-in ones: A (65/35 columns), B (two rows of 40/60), C (uneven quarters) and D (three
// columns), none shaped like a built-in; A is chosen, the grid closed.
class StripTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // The grid tour, which starts with the first grid, is not what these tests are about.
        env().defaults().setValue(GridTour::seenKey, true);
        tiling().start();
        env().runPending();
        for (const WindowGridLayout& l : {A, B, C, D}) ASSERT_TRUE(tiling().saveLayout(l));
        tiling().selectLayout(A, std::nullopt);
    }

    static WindowGridLayout layout(const QString& id, const QString& title, QList<QRectF> cells) {
        WindowGridLayout l;
        l.id = id;
        l.title = title;
        l.cells = std::move(cells);
        return l;
    }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    // The shown layout's id: the open grid's, else the chosen one.
    QString shown() { return tiling().dropLayout() ? tiling().dropLayout()->id : tiling().currentLayout().id; }
    std::optional<WindowGridLayout> stored(const QString& id) {
        for (const WindowGridLayout& l : tiling().layouts())
            if (l.id == id) return l;
        return std::nullopt;
    }
    std::optional<WindowGridLayout> storedTitled(const QString& title) {
        for (const WindowGridLayout& l : tiling().layouts())
            if (l.title == title) return l;
        return std::nullopt;
    }

    const WindowGridLayout A = layout("A", "Wide left", {QRectF(0, 0, 0.65, 1), QRectF(0.65, 0, 0.35, 1)});
    const WindowGridLayout B = layout("B", "Rows", {QRectF(0, 0, 1, 0.4), QRectF(0, 0.4, 1, 0.6)});
    const WindowGridLayout C = layout("C", "Quarters", {QRectF(0, 0, 0.6, 0.5), QRectF(0.6, 0, 0.4, 0.5),
                                                        QRectF(0, 0.5, 0.6, 0.5), QRectF(0.6, 0.5, 0.4, 0.5)});
    const WindowGridLayout D = layout("D", "Columns", {QRectF(0, 0, 0.2, 1), QRectF(0.2, 0, 0.6, 1),
                                                       QRectF(0.8, 0, 0.2, 1)});
};

}  // namespace wendlow::test
