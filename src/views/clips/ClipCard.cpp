/*
 * Paints a clip as a thumbnail with a play badge over a title and a subtitle, and opens the
 * lightbox when clicked. The picture is asked for when the card is first shown and comes through a
 * callback; until then the box has a plain fill. heightForWidth() adds up the same stack that
 * paintEvent() draws, so a change to one needs the same change in the other. A count shared by the
 * cards decides when the stored thumbnails are dropped.
 */
#include "views/clips/ClipCard.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/clips/ClipLightboxOverlay.h"
#include "views/clips/ClipLightboxPresenter.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wendlow {

namespace {
constexpr double kSpacing = 8;
constexpr double kBadge = 30;
constexpr double kCorner = 8;

QFont titleFont() { return settingsFont(12, 600); }
QFont subtitleFont() { return settingsFont(11); }

// Cards alive: the thumbnails are kept for them (a page shown again is at once complete) and
// for no one else, so a closed window's pictures do not stay in memory.
int liveCards = 0;
}  // namespace

ClipCard::ClipCard(const QString& clip, QWidget* parent) : QAbstractButton(parent), clip_(clip), info_(clipInfo(clip)) {
    setToolTip(QStringLiteral("Watch: ") + info_.title);
    // The title and subtitle are painted, not set as the button's text, so a screen reader needs
    // them here.
    setAccessibleName(info_.title);
    setAccessibleDescription(info_.subtitle);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The row shares its width by stretch alone, so cards of a pair (or one and its filler)
    // get equal parts.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this,
            [this] { ClipLightboxPresenter::shared().present(clip_, thumbnailFrameInHost()); });
    ++liveCards;
}

ClipCard::~ClipCard() {
    // A page that makes its new cards before deleting the old ones never brings the count to 0,
    // and so keeps the thumbnails.
    if (--liveCards == 0) clearClipThumbnails();
}

QRectF ClipCard::thumbnailRect() const {
    const double w = std::min<double>(width(), maxThumbnailWidth);
    // 16 to 9 at any width: a box 160 wide is 90 high.
    return QRectF(0, 0, w, w * 9.0 / 16.0);
}

QRectF ClipCard::thumbnailFrameInHost() const { return ClipLightboxOverlay::frameInHost(this, thumbnailRect()); }

double ClipCard::subtitleHeight(double width) const {
    const QFontMetricsF fm(subtitleFont());
    // The very tall box leaves the width as the only limit, so the result is the full wrapped
    // height. The floor of 1 covers a width of 0.
    return fm.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, info_.subtitle).height();
}

int ClipCard::heightForWidth(int width) const {
    // Worked out from the width passed in, not with thumbnailRect(), since a layout asks about
    // widths the card does not have yet.
    const double thumb = std::min<double>(width, maxThumbnailWidth) * 9.0 / 16.0;
    const double title = QFontMetricsF(titleFont()).height();
    // Rounded up, so the last line of the subtitle does not lose a fraction of its height.
    return static_cast<int>(std::ceil(thumb + kSpacing + title + kSpacing + subtitleHeight(width)));
}

QSize ClipCard::sizeHint() const {
    const int w = static_cast<int>(maxThumbnailWidth);
    return QSize(w, heightForWidth(w));
}

QSize ClipCard::minimumSizeHint() const { return QSize(80, heightForWidth(80)); }

void ClipCard::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    if (thumbRequested_) return;
    // Set before the request and not reset, so a card shown again does not ask twice, even when
    // the answer was a null image.
    thumbRequested_ = true;
    clipThumbnail(clip_, [this](QImage image) {
        if (image.isNull()) return;
        thumb_ = std::move(image);
        update();
        emit thumbnailChanged();
    }, this);
}

void ClipCard::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ClipCard::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ClipCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Set before the save() below, so it outlasts the restore() and the badge, border and texts
    // fade along with the picture.
    p.setOpacity(hover_ ? 0.88 : 1.0);

    const QRectF box = thumbnailRect();
    QPainterPath clip;
    clip.addRoundedRect(box, kCorner, kCorner);
    p.save();
    p.setClipPath(clip);
    p.fillRect(box, qColor(AppColors::subtleFill()));
    if (!thumb_.isNull()) {
        // Scaled to fill: the picture covers the box, its overflow cut off.
        const QSizeF scaled = QSizeF(thumb_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // Centred, so both sides lose the same: a picture of 100 by 100 in a box of 160 by 90
        // grows to 160 by 160 and loses 35 at the top and at the bottom.
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.drawImage(target, thumb_);
    }
    // Ends the rounded clip; the texts lie below the box and would be cut away by it.
    p.restore();

    const QRectF badge(box.center().x() - kBadge / 2, box.center().y() - kBadge / 2, kBadge, kBadge);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    // A shadow 32 across and 1 lower than the badge, drawn first so that only its rim shows.
    p.drawEllipse(badge.translated(0, 1).adjusted(-1, -1, 1, 1));
    p.setBrush(qColor(clipTint(clip_)));
    p.drawEllipse(badge);
    SymbolImages::draw(p, badge, QStringLiteral("play.fill"), 13, 600, Qt::white);

    p.setPen(QPen(qColor(AppColors::border()), 1));
    p.setBrush(Qt::NoBrush);
    // The radius shrinks by the same half pixel as the box, so the border follows the curve of the
    // clipped picture.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCorner - 0.5, kCorner - 0.5);

    double y = box.bottom() + kSpacing;
    p.setPen(qColor(AppColors::textPrimary()));
    p.setFont(titleFont());
    const double titleHeight = QFontMetricsF(titleFont()).height();
    p.drawText(QRectF(0, y, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, info_.title);
    y += titleHeight + kSpacing;
    p.setPen(qColor(AppColors::textSecondary()));
    p.setFont(subtitleFont());
    // Takes what height is left, so a card lower than heightForWidth() asks for loses the end of
    // its subtitle.
    p.drawText(QRectF(0, y, width(), height() - y), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, info_.subtitle);
}

}  // namespace wendlow

#include "moc_ClipCard.cpp"
