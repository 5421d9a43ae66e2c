#pragma once

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace wendlow {

class SettingsInfoButton;

struct SettingsRowOptions {
    std::optional<QString> detail{};  // a smaller line under the label
    std::optional<QString> info{};   // a longer explanation behind an "i" button
    bool dependent = false;         // indented, with a secondary label (depends on the row above)
    QWidget* leading = nullptr;     // a widget before the label column
};

// One row of a group: the label column on the left and the control at the trailing edge,
// at least 42 points tall, with a hairline over its bottom edge.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumRowHeight = 42;
    static constexpr int dependentIndent = 16;

    SettingsRow(const QString& label, QWidget* control, const SettingsRowOptions& options = {},
                QWidget* parent = nullptr);

    QString label() const;
    void setLabel(const QString& label);
    void setDetail(const std::optional<QString>& detail);
    bool isDependent() const { return options_.dependent; }

    QWidget* control() const { return control_; }
    QLabel* labelWidget() const { return label_; }
    QLabel* detailWidget() const { return detail_; }
    SettingsInfoButton* infoButton() const { return info_; }
    // The label column's left edge, after the dependent indentation.
    int labelColumnIndent() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool describesControl_ = false;
    SettingsRowOptions options_;
    QWidget* control_;
    QLabel* label_;
    QLabel* detail_;
    SettingsInfoButton* info_ = nullptr;
    QVBoxLayout* column_;
};

}  // namespace wendlow
