#pragma once

#include <QWidget>

namespace wendlow {

// A translucent, rounded background that stays the same whether its window is active or not.
// It draws no blur: the fill alone carries the look.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    enum class Material { HudWindow, Popover, Menu, Sidebar, UnderWindowBackground };
    enum class BlendingMode { BehindWindow, WithinWindow };

    VisualEffectView(Material material, BlendingMode blendingMode, QWidget* parent = nullptr);

    Material material() const { return material_; }
    BlendingMode blendingMode() const { return blendingMode_; }
    void setCornerRadius(double radius);
    // The fill for the given appearance.
    QColor fillColor(bool dark) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Material material_;
    BlendingMode blendingMode_;
    double cornerRadius_ = 10;
};

}  // namespace wendlow
