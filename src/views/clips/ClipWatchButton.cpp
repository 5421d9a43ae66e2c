/*
 * Draws a play symbol with a text beside it and, on a click, hands its clip and its own rectangle
 * to the shared presenter. The rectangle is worked out at the click, so scrolling or resizing
 * beforehand does not leave it out of date. sizeHint() and paintEvent() share the same symbol size
 * and gap and must stay in step.
 */
#include "views/clips/ClipWatchButton.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/clips/ClipLightboxOverlay.h"
#include "views/clips/ClipLightboxPresenter.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>

namespace wendlow {

namespace {
constexpr double kSymbolPoints = 14;
constexpr double kLabelGap = 4;
}  // namespace

ClipWatchButton::ClipWatchButton(const QString& clip, QWidget* parent) : QAbstractButton(parent), clip_(clip) {
    setText(QStringLiteral("Watch"));
    setFont(settingsFont(12, 500));
    setToolTip(QStringLiteral("Watch a short clip"));
    setAccessibleName(QStringLiteral("Watch"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this,
            [this] { ClipLightboxPresenter::shared().present(clip_, frameInHost()); });
}

QRectF ClipWatchButton::frameInHost() const { return ClipLightboxOverlay::frameInHost(this, QRectF(rect())); }

QSize ClipWatchButton::sizeHint() const {
    const QFontMetricsF fm(font());
    // A text 33.4 wide gives ceil(14 + 4 + 33.4) + 2 = 54. The larger of font and symbol height
    // counts, so a small font does not cut off the symbol.
    return QSize(static_cast<int>(std::ceil(kSymbolPoints + kLabelGap + fm.horizontalAdvance(text()))) + 2,
                 static_cast<int>(std::ceil(std::max(fm.height(), kSymbolPoints))) + 4);
}

void ClipWatchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown()) p.setOpacity(0.6);
    const QColor color = qColor(AppColors::textSecondary());
    const QRectF symbolBox(1, (height() - kSymbolPoints) / 2.0, kSymbolPoints, kSymbolPoints);
    SymbolImages::draw(p, symbolBox, QStringLiteral("play.circle"), kSymbolPoints, 500, color);
    p.setPen(color);
    p.setFont(font());
    // The text starts at 1 + 14 + 4 = 19.
    p.drawText(QRectF(symbolBox.right() + kLabelGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace wendlow

#include "moc_ClipWatchButton.cpp"
