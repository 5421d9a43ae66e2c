#pragma once

#include "platform/Screens.h"
#include "services/windowlayout/GridSwapFactory.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/arrangement/SwapPairs.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>

namespace wendlow {

namespace platform {
struct Platform;
}

// The swap buttons of the open grid: one small round button on the boundary of each pair of
// neighbouring cells that both hold a window; a click exchanges the two windows through the
// tiling manager. Main thread only.
class GridSwapButton {
public:
    // One shown button. Its action holds it weakly.
    struct Item {
        std::unique_ptr<GridSwapButtonSurface> panel;
        SwapPair pair;
        LayoutDisplay display;
    };

    GridSwapButton() = default;
    GridSwapButton(const GridSwapButton&) = delete;
    GridSwapButton& operator=(const GridSwapButton&) = delete;
    ~GridSwapButton();

    // The platform and the views; set once by the drag controller's start. Not owned.
    void attach(platform::Platform* platform, GridSwapFactory* factory);

    // Shows, moves, re-labels and hides buttons so that exactly the wanted pairs of `screen`
    // have one, for `layout` shown there with `gap`.
    void update(const WindowGridLayout& layout, const platform::ScreenInfo& screen, double gap);
    // Hides every shown button.
    void hideAll();
    // Whether `point` (global) lies on a shown button.
    bool contains(QPointF point) const;
    // A press of `item`'s button.
    void click(const Item& item);

    // The shown buttons by pair key.
    const QHash<QString, std::shared_ptr<Item>>& items() const { return items_; }
    // The cells that hold a window, from a window list read at most every 0.4 s per key.
    QSet<int> occupiedCells(const QList<QRectF>& cellFrames, const QString& key);
    // The frames of the windows on screen that can occupy a cell, front to back.
    QList<QRectF> onScreenWindowFrames() const;

    static constexpr double buttonSize = 44;
    static constexpr double occupancyLifetime = 0.4;
    static constexpr double clickInterval = 0.8;
    static constexpr int hideDelayMs = 250;

private:
    void hide(const std::shared_ptr<Item>& item);
    double uptime() const;

    platform::Platform* platform_ = nullptr;
    GridSwapFactory* factory_ = nullptr;
    QHash<QString, std::shared_ptr<Item>> items_;
    double lastClick_ = 0;
    bool clicked_ = false;
    QMap<int, int> occupied_;
    QString occupancyKey_;
    double occupancyTime_ = 0;
    // An object the delayed order-outs hang on, so none runs after this is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace wendlow
