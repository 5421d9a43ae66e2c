/*
 * Maps a range of real numbers onto the whole positions of a QSlider, where the value is the
 * minimum plus position times step. A move of the slider refreshes the text and emits
 * valueChanged, while setValue blocks the slider's signals and refreshes the text itself.
 */
#include "views/settingskit/SettingsSliderRow.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {
// Runs as an argument to the base constructor, before the row's own members exist. The slider and
// label therefore carry object names, by which the constructor body finds them again; the layout
// makes them children of the returned widget.
QWidget* makeControl() {
    auto* control = new QWidget;
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setFixedWidth(110);
    slider->setObjectName(QStringLiteral("slider"));
    layout->addWidget(slider);
    auto* value = new QLabel;
    value->setObjectName(QStringLiteral("value"));
    value->setFixedWidth(50);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFont(settingsFont(11, 400, platform::FontDesign::Monospaced));
    QPalette p = value->palette();
    p.setColor(QPalette::WindowText, qColor(AppColors::textSecondary()));
    value->setPalette(p);
    layout->addWidget(value);
    return control;
}
}  // namespace

// Unusable limits are repaired: a maximum below the minimum becomes the minimum, and a step of
// zero or less becomes 1, which keeps the divisions by step_ valid.
SettingsSliderRow::SettingsSliderRow(const QString& label, double value, double minimum, double maximum, double step,
                                     Format format, const SettingsRowOptions& options, QWidget* parent)
    : SettingsRow(label, makeControl(), options, parent), minimum_(minimum), maximum_(std::max(minimum, maximum)),
      step_(step > 0 ? step : 1), format_(std::move(format)) {
    slider_ = control()->findChild<QSlider*>(QStringLiteral("slider"));
    valueLabel_ = control()->findChild<QLabel*>(QStringLiteral("value"));
    slider_->setAccessibleName(label);
    // The slider moves in whole steps; its positions count steps from the minimum.
    slider_->setRange(0, int(std::lround((maximum_ - minimum_) / step_)));
    // Needs the range set first, since QSlider clamps a position to its current range.
    setValue(value);
    connect(slider_, &QSlider::valueChanged, this, [this] {
        showValue();
        emit valueChanged(this->value());
    });
}

// The cap matters when the step does not divide the range: 0 to 10 by 4 rounds 2.5 up to 3
// positions, and position 3 would give 12 instead of 10.
double SettingsSliderRow::value() const { return std::min(maximum_, minimum_ + slider_->value() * step_); }

// Clamps first, then rounds to a step: with 0 to 10 by 4, 7 is 1.75 steps, so position 2 and a
// value of 8. Emits no valueChanged.
void SettingsSliderRow::setValue(double value) {
    const QSignalBlocker block(slider_);
    slider_->setValue(int(std::lround((std::clamp(value, minimum_, maximum_) - minimum_) / step_)));
    showValue();
}

QString SettingsSliderRow::valueText() const { return valueLabel_->text(); }

void SettingsSliderRow::showValue() {
    valueLabel_->setText(format_ ? format_(value()) : QString::number(value()));
    slider_->setAccessibleDescription(valueLabel_->text());
}

}  // namespace wendlow

#include "moc_SettingsSliderRow.cpp"
