#pragma once

#include <QWidget>

namespace wendlow {

// A dim key hint ("⌘↩", "esc"): 10 pt medium text at 38 % white in the dark appearance,
// 38 % black in the light one, without background or frame.
class KeyBadge : public QWidget {
    Q_OBJECT
public:
    KeyBadge(const QString& text, bool isDark, QWidget* parent = nullptr);

    QString text() const { return text_; }
    bool isDark() const { return dark_; }
    QColor textColor() const;
    static QFont badgeFont();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool dark_;
};

}  // namespace wendlow
