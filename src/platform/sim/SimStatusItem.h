/*
 * Holds a status item's state in plain fields instead of drawing it. The overrides store content
 * and pulse frames and count the updates, and the driving calls change what the desktop would
 * decide, such as anchor and availability, or emit a click directly.
 */
#pragma once

#include "platform/StatusItem.h"

namespace wendlow::platform::sim {

// A status item that records what it is given and can be clicked.
class SimStatusItem final : public StatusItem {
    Q_OBJECT
public:
    using StatusItem::StatusItem;

    void show() override { shown_ = true; }
    void setContent(const StatusItemContent& content) override {
        content_ = content;
        ++contentUpdates_;
    }
    const StatusItemContent& content() const override { return content_; }
    // An empty frame ends the pulse and is not counted, so pulseFrames_ holds only frames that
    // would be drawn.
    void setPulseFrame(std::optional<StatusPulseFrame> frame) override {
        pulse_ = frame;
        if (frame) ++pulseFrames_;
    }
    std::optional<QRect> anchorGeometry() const override { return anchor_; }
    bool isAvailable() const override { return shown_ && available_; }
    bool showsSquareIcon() const override { return squareIcon_; }

    // --- driving API ---
    bool isShown() const { return shown_; }
    int contentUpdates() const { return contentUpdates_; }
    std::optional<StatusPulseFrame> pulseFrame() const { return pulse_; }
    int pulseFramesDrawn() const { return pulseFrames_; }
    void setAnchorGeometry(std::optional<QRect> anchor) { anchor_ = anchor; }
    // Setting the same value again emits nothing. The signal carries isAvailable(), which also
    // needs shown_, so before show() it reports false whichever value is set.
    void setAvailable(bool available) {
        if (available_ == available) return;
        available_ = available;
        emit availabilityChanged(isAvailable());
    }
    void click(Qt::MouseButton button = Qt::LeftButton, bool repeated = false) { emit clicked(button, repeated); }
    // A tray host's one square icon instead of a menu bar's icon and title.
    void setSquareIcon(bool square) { squareIcon_ = square; }

private:
    StatusItemContent content_;
    std::optional<StatusPulseFrame> pulse_;
    std::optional<QRect> anchor_ = QRect(1500, 0, 22, 24);
    bool shown_ = false;
    bool available_ = true;
    bool squareIcon_ = false;
    int contentUpdates_ = 0;
    int pulseFrames_ = 0;
};

}  // namespace wendlow::platform::sim
