#pragma once

#include "views/settingskit/SettingsRow.h"

#include <functional>

class QLabel;
class QSlider;

namespace wendlow {

// A row with a slider (110 points, in the page's tone) and the value as text beside it,
// 50 points wide, following the slider while it is dragged.
class SettingsSliderRow : public SettingsRow {
    Q_OBJECT
public:
    using Format = std::function<QString(double)>;

    SettingsSliderRow(const QString& label, double value, double minimum, double maximum, double step, Format format,
                      const SettingsRowOptions& options = {}, QWidget* parent = nullptr);

    double value() const;
    // Shows a value (for a setting that changed elsewhere), on the nearest step.
    void setValue(double value);
    QString valueText() const;
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return valueLabel_; }

signals:
    void valueChanged(double value);

private:
    void showValue();

    double minimum_;
    double maximum_;
    double step_;
    Format format_;
    QSlider* slider_;
    QLabel* valueLabel_;
};

}  // namespace wendlow
