#pragma once

#include <QWidget>

#include <functional>

namespace wendlow {

// The tip about a desktop that reorders Spaces by recent use, with a button that opens the
// desktop's settings and one that dismisses it for good. Shown only where the desktop does that.
class MRUTipBanner : public QWidget {
    Q_OBJECT
public:
    MRUTipBanner(bool dark, std::function<void()> onOpenSettings, std::function<void()> onDismiss,
                 QWidget* parent = nullptr);

    static const QString title;
    static const QString body;

    QRectF closeRect() const;
    QRectF openSettingsRect() const;
    QRectF gotItRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {346, heightForWidth(346)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double bodyHeight(int width) const;
    bool dark_;
    std::function<void()> onOpenSettings_;
    std::function<void()> onDismiss_;
};

}  // namespace wendlow
