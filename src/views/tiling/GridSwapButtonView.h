#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace wendlow {

// One swap button: a 32-pt dark disc with a white two-arrow symbol in a 44 × 44 view. It
// grows and fades in when shown, shrinks and fades out when hidden, and swells a little
// under the pointer.
class GridSwapButtonView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double presence READ presence WRITE setPresence)
    Q_PROPERTY(double hover READ hover WRITE setHover)
public:
    static constexpr int kSize = 44;
    static constexpr double kDisc = 32;

    explicit GridSwapButtonView(QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    bool shown() const { return shown_; }
    // Animates to shown or hidden (springs; short fades under reduce motion).
    void setShown(bool shown);
    bool hovered() const { return hovered_; }
    bool ignoresMouse = false;
    std::function<void()> action;

    // 0 hidden … 1 shown, and 0 … 1 under the pointer: what the painting reads.
    double presence() const { return presence_; }
    void setPresence(double value);
    double hover() const { return hover_; }
    void setHover(double value);

    // Draws a button of `size` with the given presence and hover.
    static void paint(QPainter& painter, const QSizeF& size, const QString& symbol, double presence, double hover,
                      bool reduceMotion);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    QString symbol_ = QStringLiteral("arrow.left.arrow.right");
    bool shown_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    double presence_ = 0;
    double hover_ = 0;
};

}  // namespace wendlow
