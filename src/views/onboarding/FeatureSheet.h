#pragma once

#include "views/clips/WelcomeArea.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// Everything an area offers, as a card over a dimmed backdrop, with a watch button on the
// rows that have a clip. Escape closes it only while `cancelEnabled` (no lightbox above).
class FeatureSheet : public QWidget {
    Q_OBJECT
    // How far the sheet has faded in: the backdrop's share of its full dimming.
    Q_PROPERTY(double presence READ presence WRITE setPresence)
public:
    static constexpr double leaveSeconds = 0.18;

    struct Feature {
        QString title;
        QString detail;
        std::optional<QString> clip;
    };
    static QList<Feature> features(WelcomeArea area);

    FeatureSheet(WelcomeArea area, std::function<void()> onClose,
                 std::function<void(const QString&, const QRectF&)> onWatch, QWidget* parent = nullptr);
    WelcomeArea area() const { return area_; }
    void setCancelEnabled(bool enabled) { cancelEnabled_ = enabled; }
    bool cancelEnabled() const { return cancelEnabled_; }
    // The watch buttons by row (null for a row without a clip).
    QList<QWidget*> watchButtons() const { return watch_; }
    QWidget* closeButton() const { return close_; }
    QWidget* card() const { return card_; }
    double presence() const { return presence_; }
    void setPresence(double presence);
    // Fades out and goes; it takes no input meanwhile.
    void leave();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WelcomeArea area_;
    std::function<void()> onClose_;
    bool cancelEnabled_ = true;
    bool appeared_ = false;
    double presence_ = 0;
    QWidget* card_;
    QWidget* close_;
    QList<QWidget*> watch_;
};

}  // namespace wendlow
