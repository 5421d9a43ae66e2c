/*
 * Chooses and draws the picture that stands for one Space. The static kind() and paint() walk the
 * same cases in the same order: the stored icon value first, then the icon of a full-screen app,
 * then the placeholder. A case added to one must be added to the other, or hosts are told
 * something else than what is drawn. kind() gets the stored value from its caller, while paint()
 * reads it from the settings by the Space's id. The widget only holds a Space and a colour, and
 * its paint event hands both to paint().
 */
#include "views/automations/SpaceIdentityIcon.h"

#include "platform/SystemFont.h"

#include "platform/AppCatalog.h"
#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {

constexpr QStringView kEmojiPrefix = u"emoji:";
constexpr double kEmojiSize = 17;
constexpr double kSymbolSize = 14;
constexpr double kPlaceholderSize = 12;
constexpr double kPlaceholderOpacity = 0.65;
constexpr double kCustomCornerRadius = 5;
constexpr int kRegularWeight = 400;

// A null image means either that the value names no custom file or that the store gave no picture
// for it. The callers test fileName() first, so for them null means the second.
QImage customImage(const QString& iconValue) {
    const std::optional<QString> name = CustomIconStore::fileName(iconValue);
    if (!name) return {};
    return CustomIconStore().customIconImage(*name);
}

// Null unless the Space is full-screen, has a non-empty bundle ID and the platform has an app
// catalogue, so one isNull() test covers all these cases.
QIcon fullscreenAppIcon(const SpaceTracker::SpaceInfo& space) {
    if (!space.isFullscreen || !space.fullscreenAppBundleID || space.fullscreenAppBundleID->isEmpty()) return {};
    const platform::Platform& platform = platform::Platform::current();
    if (!platform.appCatalog) return {};
    return platform.appCatalog->icon(*space.fullscreenAppBundleID);
}

std::optional<QString> iconValue(const SpaceTracker::SpaceInfo& space) {
    return SettingsManager::shared().icon(space.id);
}

}  // namespace

SpaceIdentityIcon::SpaceIdentityIcon(const SpaceTracker::SpaceInfo& space, const QColor& color, QWidget* parent)
    : QWidget(parent), space_(space), color_(color) {
    setFixedSize(side, side);
}

void SpaceIdentityIcon::setSpace(const SpaceTracker::SpaceInfo& space) {
    space_ = space;
    // A repaint is enough: the size is fixed and the icon is looked up while drawing.
    update();
}

void SpaceIdentityIcon::setColor(const QColor& color) {
    color_ = color;
    update();
}

SpaceIdentityIcon::Kind SpaceIdentityIcon::kind(const SpaceTracker::SpaceInfo& space,
                                                const std::optional<QString>& value) {
    if (value) {
        if (value->startsWith(kEmojiPrefix)) return Kind::Emoji;
        // A custom file without a picture still counts as the Space's own icon, so it does not
        // fall through to the app icon.
        if (CustomIconStore::fileName(*value)) return customImage(*value).isNull() ? Kind::MissingCustomImage
                                                                                  : Kind::CustomImage;
        return Kind::Symbol;
    }
    return fullscreenAppIcon(space).isNull() ? Kind::Placeholder : Kind::AppIcon;
}

void SpaceIdentityIcon::paint(QPainter& painter, const QRectF& frame, const SpaceTracker::SpaceInfo& space,
                              const QColor& color) {
    // The cases below change the font, the pen or the clip; the restore() at the end gives the
    // caller's painter back as it came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::optional<QString> value = iconValue(space);
    if (value && value->startsWith(kEmojiPrefix)) {
        // Untinted: colour emoji keep their own colours; a font without them draws in the
        // text colour.
        QFont font = platform::desktopFont();
        platform::setLayoutPointSize(font, kEmojiSize);
        painter.setFont(font);
        painter.setPen(qColor(AppColors::textPrimary()));
        // The text box reaches 4 past the frame on each side, 32 by 32 for a frame of 24, which
        // leaves room for glyphs larger than the icon.
        painter.drawText(frame.adjusted(-4, -4, 4, 4), Qt::AlignCenter, value->mid(kEmojiPrefix.size()));
    } else if (value && CustomIconStore::fileName(*value)) {
        const QImage image = customImage(*value);
        if (image.isNull()) {
            SymbolImages::draw(painter, frame, QStringLiteral("photo"), kSymbolSize, kRegularWeight, color);
        } else {
            // Fills the frame with the aspect kept; the rounded clip cuts the overflow.
            QPainterPath clip;
            clip.addRoundedRect(frame, kCustomCornerRadius, kCustomCornerRadius);
            painter.setClipPath(clip);
            // The larger ratio leaves no gap: a picture of 48 by 24 in a frame of 24 by 24 takes
            // max(0.5, 1) = 1 and loses 12 on the left and on the right.
            const double scale = std::max(frame.width() / image.width(), frame.height() / image.height());
            const QSizeF drawn(image.width() * scale, image.height() * scale);
            painter.drawImage(QRectF(frame.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
        }
    } else if (value) {
        SymbolImages::draw(painter, frame, *value, kSymbolSize, kRegularWeight, color);
    } else if (const QIcon appIcon = fullscreenAppIcon(space); !appIcon.isNull()) {
        // Fitted with the aspect kept.
        const QSize size = frame.size().toSize();
        appIcon.paint(&painter, QRect(frame.topLeft().toPoint(), size), Qt::AlignCenter);
    } else {
        QColor tint = color;
        // Scales the alpha the colour already has, so a tint at 0.5 ends at 0.325.
        tint.setAlphaF(float(tint.alphaF() * kPlaceholderOpacity));
        SymbolImages::draw(painter, frame, QStringLiteral("square.grid.2x2"), kPlaceholderSize, kRegularWeight, tint);
    }
    painter.restore();
}

void SpaceIdentityIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), space_, color_);
}

}  // namespace wendlow

#include "moc_SpaceIdentityIcon.cpp"
