#pragma once

#include "services/core/DynamicColor.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace wendlow {

class ClipPlayerModel;

// The bar under a clip in the lightbox: play/pause, a scrubber and the time.
// It takes every click on it, so none reaches the lightbox behind it.
class ClipControls : public QWidget {
    Q_OBJECT
public:
    ClipControls(ClipPlayerModel& model, DynamicColor tint, QWidget* parent = nullptr);

    QAbstractButton* playButton() const { return playButton_; }
    QWidget* scrubber() const { return scrubber_; }
    QLabel* readout() const { return readout_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void refresh();

    QPointer<ClipPlayerModel> model_;
    QAbstractButton* playButton_;
    QWidget* scrubber_;
    QLabel* readout_;
};

}  // namespace wendlow
