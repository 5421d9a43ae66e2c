#pragma once

#include "services/core/DynamicColor.h"

#include <QWidget>

namespace wendlow {

// Free-form content in a group, with the rows' padding and hairline.
class SettingsBlock : public QWidget {
    Q_OBJECT
public:
    explicit SettingsBlock(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

}  // namespace wendlow
