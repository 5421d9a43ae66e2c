#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace wendlow {

// The inside of a toast: a symbol and the message, white on a dark rounded card, the same
// in light and dark appearance. The message is plain text and wraps.
class ToastContentView : public QWidget {
    Q_OBJECT
public:
    ToastContentView(const QString& message, const std::optional<QString>& icon, QWidget* parent = nullptr);

    const QString& message() const { return message_; }
    const std::optional<QString>& icon() const { return icon_; }
    // The height the content needs at `width`.
    int fittedHeight(int width) const;

    static constexpr double cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_;
    std::optional<QString> icon_;
    QLabel* text_ = nullptr;
};

}  // namespace wendlow
