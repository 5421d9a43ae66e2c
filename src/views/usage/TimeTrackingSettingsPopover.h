#pragma once

#include <QWidget>

class QComboBox;

namespace wendlow {

// The gear popover of the usage view: after how long without input time counts as idle,
// and the reset of all stored time behind a confirmation.
class TimeTrackingSettingsPopover : public QWidget {
    Q_OBJECT
public:
    // The picker's choices, in their order.
    static const QList<std::pair<QString, int>>& thresholdOptions();

    explicit TimeTrackingSettingsPopover(QWidget* parent = nullptr);
    QComboBox* thresholdPicker() const { return picker_; }
    // Asks for the reset and carries it out when confirmed.
    void confirmReset();

private:
    void showThreshold();

    QComboBox* picker_;
};

}  // namespace wendlow
