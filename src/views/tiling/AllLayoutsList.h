#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

class ToolbarControl;

// The all-layouts popup's content: one row per layout (picture, title, cells and apps, the
// current one marked), then "Custom grid…". The current mark follows the tiling manager.
class AllLayoutsList : public QWidget {
    Q_OBJECT
public:
    AllLayoutsList(const QList<WindowGridLayout>& layouts, double rowHeight, std::function<void(const WindowGridLayout&)> onChoose,
                   std::function<void()> onCustom, QWidget* parent = nullptr);

    const std::optional<QString>& hovered() const { return hovered_; }
    // The row of a layout, for tests.
    ToolbarControl* row(const QString& layoutID) const;
    ToolbarControl* customRow() const { return custom_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(const QString& id, bool inside);
    void currentChanged();

    QList<WindowGridLayout> layouts_;
    std::optional<QString> hovered_;
    QList<ToolbarControl*> rows_;
    ToolbarControl* custom_ = nullptr;
};

}  // namespace wendlow
