#pragma once

#include "views/clips/ClipCatalogue.h"

#include <QAbstractButton>
#include <QImage>

namespace wendlow {

// A clip's card in a watch group: its thumbnail with a play badge, title and subtitle.
// Clicking it opens the clip in the lightbox, growing out of the thumbnail.
class ClipCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double maxThumbnailWidth = 220;

    explicit ClipCard(const QString& clip, QWidget* parent = nullptr);
    // The last card to go lets go of the kept thumbnails.
    ~ClipCard() override;

    QString clip() const { return clip_; }
    const ClipInfo& info() const { return info_; }
    const QImage& thumbnail() const { return thumb_; }
    bool isHovered() const { return hover_; }
    // The thumbnail's rectangle in the card, and in the card's host.
    QRectF thumbnailRect() const;
    QRectF thumbnailFrameInHost() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void thumbnailChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double subtitleHeight(double width) const;

    QString clip_;
    ClipInfo info_;
    QImage thumb_;
    bool hover_ = false;
    bool thumbRequested_ = false;
};

}  // namespace wendlow
