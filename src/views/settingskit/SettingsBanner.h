#pragma once

#include <QWidget>

class QLabel;

namespace wendlow {

// A tinted explanation at the top of a page: a symbol and selectable text on the page's
// tone (from the current settings tone) at 10 % opacity.
class SettingsBanner : public QWidget {
    Q_OBJECT
public:
    SettingsBanner(const QString& text, const QString& systemImage, QWidget* parent = nullptr);
    QString text() const;
    QLabel* textLabel() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
};

}  // namespace wendlow
