#pragma once

#include "services/core/DynamicColor.h"

#include <QWidget>

class QLabel;

namespace wendlow {

// A short warning or note in a group: a symbol and a wrapping text, both in `color`.
class SettingsNoticeRow : public QWidget {
    Q_OBJECT
public:
    SettingsNoticeRow(const QString& text, const QString& systemImage, const DynamicColor& color,
                      QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QLabel* label_;
};

}  // namespace wendlow
