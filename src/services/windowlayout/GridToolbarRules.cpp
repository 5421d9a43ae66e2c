/*
 * Computes the order, frames and texts for the toolbar's popup and tour from the arguments alone.
 * No state is kept, so the functions can be called in any order.
 */
#include "services/windowlayout/GridToolbarRules.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace wendlow {

QList<WindowGridLayout> allLayoutsPopupOrder(const QList<WindowGridLayout>& layouts) {
    QList<WindowGridLayout> own, builtIn;
    for (const WindowGridLayout& layout : layouts)
        (layout.id.startsWith(QLatin1String("builtin.")) ? builtIn : own).append(layout);
    return own + builtIn;
}

QRectF allLayoutsPopupFrame(const QRectF& anchor, int layoutCount, const QRectF& visibleFrame) {
    // Seven layouts give 7 × 46 + 62 = 384; eight would give 430 and are cut to 420.
    const double height = std::min(layoutCount * kAllLayoutsRowHeight + 62, 420.0);
    double x = anchor.center().x() - kAllLayoutsPopupWidth / 2;
    // The right limit is applied before the left one, so in a visible frame too narrow for both
    // the popup keeps to the left edge.
    x = std::min(x, visibleFrame.right() - kAllLayoutsPopupWidth - 8);
    x = std::max(x, visibleFrame.left() + 8);
    return QRectF(x, anchor.top() - 10 - height, kAllLayoutsPopupWidth, height);
}

QString layoutDetailText(const WindowGridLayout& layout) {
    const int cells = int(layout.cells.size());
    QString text = QStringLiteral("%1 %2").arg(cells).arg(cells == 1 ? QStringLiteral("cell") : QStringLiteral("cells"));
    // A set, so that an app assigned to several cells counts once.
    QSet<QString> bundles;
    const QMap<int, QStringList> apps = layout.validApps();
    for (const QStringList& list : apps)
        for (const QString& id : list) bundles.insert(id);
    if (!bundles.isEmpty())
        text += QStringLiteral(" · %1 %2").arg(bundles.size()).arg(bundles.size() == 1 ? QStringLiteral("app") : QStringLiteral("apps"));
    return text;
}

QString layoutDeleteQuestion(const QString& title, int spaceCount) {
    QString text = QStringLiteral("Delete \"%1\"?").arg(title);
    if (spaceCount > 0)
        text += QStringLiteral(" · Used on %1 Space%2").arg(spaceCount).arg(spaceCount == 1 ? QString() : QStringLiteral("s"));
    return text + QStringLiteral(" · its grid and app assignments are removed");
}

double roundedGap(double value) { return std::round(value); }

QRectF tourSpotlightRect(const QRectF& target, const QRectF& screenFrame) {
    return target.translated(-screenFrame.topLeft()).adjusted(-6, -6, 6, 6);
}

TourCardPlacement tourCardPlacement(const QRectF& spotlight, double panelWidth, double cardWidth) {
    const double half = cardWidth / 2;
    // With a panel 1000 wide and a card 300 wide the centre stays within 164 to 836. The inner
    // maximum keeps the upper limit from falling below the lower one in a narrow panel.
    const double centre = std::min(std::max(panelWidth - half - 14, half + 14), std::max(spotlight.center().x(), half + 14));
    const double limit = half - 28;
    // In that panel a spotlight centred at 50 puts the card at 164 and the nub at -114; one
    // centred at 10 would need -154 and stops at -122.
    const double nub = std::clamp(spotlight.center().x() - centre, -limit, limit);
    // 114 is half the card height plus the 4 of space, so it has to change together with
    // kTourCardHeight.
    const double midY = spotlight.top() - 114;
    return {QRectF(centre - half, midY - kTourCardHeight / 2, cardWidth, kTourCardHeight), nub};
}

}  // namespace wendlow
