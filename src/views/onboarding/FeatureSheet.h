#pragma once

#include "views/onboarding/WelcomeArea.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// Everything an area offers, as a card over a dimmed backdrop, with a watch button on the
// rows that have a clip. Escape closes it only while `cancelEnabled` (no lightbox above).
class FeatureSheet : public QWidget {
    Q_OBJECT
public:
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    WelcomeArea area_;
    std::function<void()> onClose_;
    bool cancelEnabled_ = true;
    QWidget* card_;
    QWidget* close_;
    QList<QWidget*> watch_;
};

}  // namespace wendlow
