#pragma once

#include <QWidget>

#include <optional>

namespace wendlow {

// The open grid's numbered cells inside the tray's drop view, the cell under a drag lit.
// It takes no mouse or drag events: they go to the drop view beneath.
class WindowSlotArtwork : public QWidget {
    Q_OBJECT
public:
    explicit WindowSlotArtwork(QWidget* parent = nullptr);
    std::optional<int> hovered() const { return hovered_; }
    void setHovered(std::optional<int> cell);
    // The hint of a cell: "Drop or press 1" … "Drop or press 0", then "Drop here".
    static QString cellHint(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> hovered_;
};

}  // namespace wendlow
