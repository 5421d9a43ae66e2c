#pragma once

#include <QRectF>
#include <QStringList>
#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// Black at 55 % over the whole widget with a rounded hole cut out and outlined in white.
// Takes no clicks.
class TourDim : public QWidget {
    Q_OBJECT
public:
    explicit TourDim(QWidget* parent = nullptr);
    void setHole(const std::optional<QRectF>& hole, double cornerRadius);
    std::optional<QRectF> hole() const { return hole_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QRectF> hole_;
    double cornerRadius_ = 10;
};

// The pointer of a card: a triangle filled with `color`, its tip toward `tip` (left, right, or
// down for a card standing above its target: 16 × 8).
class PopoverNub : public QWidget {
    Q_OBJECT
public:
    PopoverNub(const QColor& color, Qt::Edge tip, QWidget* parent = nullptr);
    void setTip(Qt::Edge tip);
    Qt::Edge tip() const { return tip_; }
    // The triangle it draws, in its own coordinates.
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    Qt::Edge tip_;
};

// A tour's card: counter, title, text, key caps and the Skip / Next buttons, on card grey.
class TourCard : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        int number = 1;
        int count = 1;
        QString title;
        QString text;
        QStringList keys;
        std::optional<QString> keysCaption;
        bool showBack = false;
    };
    explicit TourCard(const Fields& fields, QWidget* parent = nullptr);

    std::function<void()> onSkip;
    std::function<void()> onBack;
    std::function<void()> onNext;

    static QColor cardGrey();
    // "Done" on the last step, else "Next".
    QString nextTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fields fields_;
};

}  // namespace wendlow
