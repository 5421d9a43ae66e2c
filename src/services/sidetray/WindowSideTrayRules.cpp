/*
 * Computes where the tray panel, its cards, the hover preview and the backdrop holes go, in which
 * order cards are listed, and which cell a point hits. Nothing is kept between calls, so the
 * functions can be called in any order. Several belong together all the same: trayGridArea bounds
 * both the grid cells and the hover preview, and the list's top and height must add up inside the
 * panel frame. Ordering functions return indices into the list they were given, so the caller must
 * keep that list unchanged while using them.
 */
#include "services/sidetray/WindowSideTrayRules.h"

#include "services/layoutmodel/GridGeometry.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// Halves away from zero, as the sizes are rounded.
int roundHalfAway(double v) { return int(std::round(v)); }

}  // namespace

bool WindowSideTrayRules::usableScreen(const QSizeF& visible) {
    return visible.width() > 800 && visible.height() > 550;
}

// Exactly half is not enough: a 1000 × 800 window with 500 points of its width inside gives 400000
// > 400000, which is false. An empty frame is never inside.
bool WindowSideTrayRules::mostlyInside(const QRectF& frame, const QRectF& area) {
    const QRectF inside = frame.intersected(area);
    return inside.width() * inside.height() > frame.width() * frame.height() / 2;
}

// One factor serves both sides, so the aspect stays. A 2048 × 1000 frame gets min(0.5, 0.768) =
// 0.5 and becomes 1024 × 500; a 512 × 384 one doubles to 1024 × 768. The lower limits avoid a
// division by zero and a picture without pixels.
QSize WindowSideTrayRules::windowPictureSize(const QSizeF& frame) {
    const double s = std::min(1024 / std::max(frame.width(), 1.0), 768 / std::max(frame.height(), 1.0));
    return {std::max(roundHalfAway(frame.width() * s), 1), std::max(roundHalfAway(frame.height() * s), 1)};
}

double WindowSideTrayRules::screenPictureScale(double visibleWidth) {
    return visibleWidth >= 1 ? std::min(2560 / visibleWidth, 1.0) : 1.0;
}

// A work area of 3840 × 2100 is scaled by two thirds to 2560 × 1400; one of 1440 × 900 keeps its
// size.
QSize WindowSideTrayRules::screenPictureSize(const QSizeF& visible) {
    const double f = screenPictureScale(visible.width());
    return {std::max(roundHalfAway(visible.width() * f), 1), std::max(roundHalfAway(visible.height() * f), 1)};
}

QSize WindowSideTrayRules::reducedBackdropSize(const QSize& picture) {
    return {std::max(roundHalfAway(picture.width() / double(kBackdropReduction)), 1),
            std::max(roundHalfAway(picture.height() / double(kBackdropReduction)), 1)};
}

// Leaves 256 at the left, 16 at the top and right, and 166 at the bottom. The tray panel ends at
// 12 + 228 = 240, so 16 points remain between it and the grid; a change to either needs a look at
// the other.
QRectF WindowSideTrayRules::trayGridArea(const QRectF& v) {
    return {v.x() + 256, v.y() + 16, v.width() - 272, v.height() - 182};
}

QList<QRect> WindowSideTrayRules::backdropHoles(const QList<platform::WindowListEntry>& windows,
                                                const QSet<quint32>& sharp, const QHash<quint32, qint64>& recordedPids,
                                                const QRectF& backdropFrame) {
    QList<QRect> holes;
    const QRectF view(QPointF(0, 0), backdropFrame.size());
    for (const platform::WindowListEntry& w : windows) {
        if (!sharp.contains(w.number) || !w.bounds) continue;
        const auto pid = recordedPids.constFind(w.number);
        // The number alone is not enough: if it now belongs to another process, no hole is opened
        // for it.
        if (pid == recordedPids.cend() || *pid != w.pid) continue;
        // Moved into the backdrop's coordinates before clipping. With a backdrop starting at x =
        // -1440, a window at -1400 gets its hole at 40.
        const QRectF hole = w.bounds->translated(-backdropFrame.topLeft()).intersected(view);
        if (hole.isEmpty()) continue;
        // Outward rounding keeps partly covered edges inside the hole: 10.4 to 20.2 becomes 10 to
        // 21, 11 wide. Building the QRect from a size avoids its inclusive right and bottom edges,
        // which would add one.
        const int left = int(std::floor(hole.left())), top = int(std::floor(hole.top()));
        const int right = int(std::ceil(hole.right())), bottom = int(std::ceil(hole.bottom()));
        holes.append(QRect(QPoint(left, top), QSize(right - left, bottom - top)));
    }
    return holes;
}

QString WindowSideTrayRules::rectText(const QRect& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString WindowSideTrayRules::holeSignature(const QList<QRect>& holes) {
    QStringList texts;
    for (const QRect& r : holes) texts.append(rectText(r));
    // Sorting makes the text independent of the window order, so restacked windows with the same
    // holes give the same signature.
    texts.sort();
    return texts.join(QLatin1Char('|'));
}

// Example: work area 1440 × 900 at the origin, tray ending at 240, picture 1200 × 800 points and
// 2400 pixels wide, scale 2, four cells, motion on. The width may be 1016.9 by pixels, (706 - 128
// - 74 - 76) × 1.5 = 642 by height and 1016 by room, so 642 wins. The card is 666 × 502 and the
// panel 794 × 706, starting at x = 256.
WindowSideTrayRules::HoverPreview WindowSideTrayRules::hoverPreview(const QRectF& v, const QRectF& t,
                                                                    const QSizeF& picture, int pixelWidth,
                                                                    double backingScale, bool reduceMotion,
                                                                    int cellCount, const QRectF& card) {
    HoverPreview h;
    h.margin = reduceMotion ? 0 : 128;
    const double a0 = std::min(v.right() - t.right() - 32, 1168.0) - h.margin;
    // An unknown pixel width falls back to the room available, so it sets no limit of its own.
    const double native = pixelWidth > 0 ? pixelWidth / (std::max(backingScale, 1.0) * 1.18) : a0 - 24;
    // The preview and its number row stay above the grid's toolbar, whose pills they would hide.
    const double floor = trayGridArea(v).bottom();
    const double budget = std::min(floor - v.top() - 28, 888.0);
    h.slotRow = cellCount > 0 ? 76 : 0;
    h.slotCount = std::min(std::max(cellCount, 0), 10);
    // A picture under one point high uses its width as the aspect, and the lower limit of 0.1
    // keeps the later division by the aspect from reaching zero.
    const double aspect =
        std::max(picture.height() < 1 ? picture.width() : picture.width() / picture.height(), 0.1);
    const double w = std::min({native, (budget - h.margin - 74 - h.slotRow) * aspect, a0 - 24});
    h.cardSize = QSizeF(w + 24, w / aspect + 74);
    const QSizeF panel(h.margin + h.cardSize.width(), h.margin + h.cardSize.height() + h.slotRow);
    const double x = std::min(v.right() - panel.width() - 12, t.right() + 16);
    // Centred on the hovered card, then pushed up to stay above the toolbar. The top limit is
    // applied last, so it wins when the panel is too tall for both.
    const double y = std::max(v.top() + 12, std::min(floor - panel.height(), card.center().y() - panel.height() / 2));
    h.panel = QRectF(QPointF(x, y), panel);
    return h;
}

double WindowSideTrayRules::cardPictureHeight(const QSizeF& picture) {
    const double aspect = picture.height() < 1 ? picture.width() : picture.width() / picture.height();
    // Catches a width of zero before the division. Otherwise 1600 × 1000 gives 146 / 1.6 = 91.25,
    // and an aspect of 3 is raised from 48.7 to 60.
    if (aspect < 0.1) return 150;
    return std::clamp(146 / aspect, 60.0, 150.0);
}

QRectF WindowSideTrayRules::trayPanelFrame(const QRectF& v) {
    return {v.x() + 12, v.y() + 18, panelWidth, v.height() - 36};
}

double WindowSideTrayRules::listTop(bool tracking, bool introduction) {
    return (tracking ? 132 : 68) + (introduction ? 190 : 0);
}

// The amounts taken off are 50 more than those in listTop, which leaves 50 points below the list
// in each mode. Change both functions together. A panel too low for this gives 0, not a negative
// height.
double WindowSideTrayRules::listHeight(double panelHeight, bool tracking, bool introduction) {
    return std::max(0.0, panelHeight - (tracking ? 182 : 118) - (introduction ? 190 : 0));
}

QList<QPair<QString, QList<int>>> WindowSideTrayRules::groupByApp(const QList<TileWindow>& windows) {
    QList<QPair<QString, QList<int>>> groups;
    // Maps each bundle ID to its position in groups, so windows of one app are joined even when
    // others lie between them. Windows with an empty ID share one group.
    QHash<QString, int> index;
    for (int i = 0; i < windows.size(); ++i) {
        const QString& key = windows[i].bundleID;
        auto it = index.constFind(key);
        if (it == index.cend()) {
            it = index.insert(key, int(groups.size()));
            groups.append({key, {}});
        }
        groups[*it].second.append(i);
    }
    return groups;
}

// Returns the group indices in display order. Numeric comparison puts "App 9" before "App 10", and
// the stable sort leaves equal titles in the order they came in.
QList<int> WindowSideTrayRules::sortedGroups(const QList<GroupInput>& groups, bool recentMode) {
    QList<int> order(groups.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(-62135596800LL);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (recentMode) {
            const QDateTime ua = groups[a].latestUse.value_or(distantPast), ub = groups[b].latestUse.value_or(distantPast);
            if (ua != ub) return ua > ub;
        }
        return collator.compare(groups[a].title, groups[b].title) < 0;
    });
    return order;
}

QList<int> WindowSideTrayRules::sortedByRecentUse(
    const QList<TileWindow>& windows, const std::function<std::optional<QDateTime>(const TileWindow&)>& lastUsed) {
    QList<int> order(windows.size());
    QList<QDateTime> used(windows.size());
    const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(-62135596800LL);
    for (int i = 0; i < order.size(); ++i) {
        order[i] = i;
        // Each date is read once before sorting, so the comparison works on fixed values even if
        // the callback's answers change. Windows without a date fall behind those with one.
        used[i] = lastUsed(windows[i]).value_or(distantPast);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (used[a] != used[b]) return used[a] > used[b];
        return windows[a].id < windows[b].id;
    });
    return order;
}

// Two groups with three cards of 218 give 124 + 8 + 3 × 230 = 822. A shorter result is raised to
// the list's height, so the document fills the view.
double WindowSideTrayRules::documentHeight(int groups, const QList<double>& cardHeights, double listHeight) {
    double h = 62.0 * groups + 8;
    for (double c : cardHeights) h += c + 12;
    return std::max(h, listHeight);
}

std::optional<quint32> WindowSideTrayRules::parsePayload(const QString& text) {
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + quint64(c.unicode() - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // "4294967295" passes and "4294967296" does not.
        if (value > 0xFFFFFFFFULL) return std::nullopt;
    }
    // "-0" is accepted as 0, while "-5" gives nothing.
    if (negative && value != 0) return std::nullopt;
    return quint32(value);
}

// Uses gridCellFrame as trayCellFrame does, so with the same area and gap a card lands in the
// frame that was hit. If cells overlap, the earlier one wins.
std::optional<int> WindowSideTrayRules::dropCell(const QList<QRectF>& unitCells, const QRectF& bounds, double gap,
                                                 const QPointF& point) {
    for (int i = 0; i < unitCells.size(); ++i) {
        // Half-open: a point on a cell's right or bottom edge belongs to its neighbour.
        const QRectF f = gridCellFrame(unitCells[i], bounds, gap);
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() && point.y() < f.bottom()) return i;
    }
    return std::nullopt;
}

}  // namespace wendlow
