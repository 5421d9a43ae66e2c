#pragma once

#include "services/core/SpaceTracker.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace wendlow {

// What stands for one Space beside its number badge and name, by the first rule that
// applies: its own icon (an emoji, a custom picture, a symbol), the icon of the app that
// fills a full-screen Space, or a neutral grid symbol. Custom pictures and app icons are
// read afresh at every draw.
class SpaceIdentityIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 24;

    // `color` tints the symbols (hosts pass the Space's palette colour).
    SpaceIdentityIcon(const SpaceTracker::SpaceInfo& space, const QColor& color, QWidget* parent = nullptr);

    const SpaceTracker::SpaceInfo& space() const { return space_; }
    void setSpace(const SpaceTracker::SpaceInfo& space);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    // What the icon shows, for hosts that paint it themselves and for tests.
    enum class Kind { Emoji, CustomImage, MissingCustomImage, Symbol, AppIcon, Placeholder };
    static Kind kind(const SpaceTracker::SpaceInfo& space, const std::optional<QString>& iconValue);
    // Draws the Space's icon (read from the settings store) into `frame`.
    static void paint(QPainter& painter, const QRectF& frame, const SpaceTracker::SpaceInfo& space,
                      const QColor& color);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpaceTracker::SpaceInfo space_;
    QColor color_;
};

}  // namespace wendlow
