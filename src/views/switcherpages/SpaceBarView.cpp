/*
 * Lays out, paints and hit-tests a centred row of Space tiles. Shared trackers and settings supply
 * the Spaces, names, colours, filter and highlight; their signals merely request a repaint, and
 * the layout is worked out again from current values whenever it is needed. Spaces are narrowed by
 * display, then by filter, and layoutTiles() turns the result into the rectangles used by
 * painting, hovering and clicking alike. The view keeps only the hovered Space's id and the last
 * window mask between events, and a click is reported through a callback.
 */
#include "views/switcherpages/SpaceBarView.h"

#include "platform/SystemFont.h"
#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"
#include "views/common/EmphasisedFit.h"
#include "views/common/QtColor.h"
#include "views/common/Panel.h"
#include "views/switcherpages/SpaceBarWindowController.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

namespace {

// Lengths in widget pixels. A tile stacks the thumbnail, the name line and the desktop line with
// kLineSpacing between them; the insets are the margin from the tiles to the edge of the bar's
// fill.
constexpr double kTileSpacing = 10;
constexpr double kInsetX = 16;
constexpr double kInsetY = 12;
constexpr double kLineSpacing = 3;
constexpr double kNameLineHeight = 13;
constexpr double kDesktopLineHeight = 10;

// Replaces the colour's alpha and does not multiply it, so any transparency the colour already had
// is lost. The caller's colour is untouched, as c is a copy.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}


}  // namespace

SpaceBarView::SpaceBarView(std::optional<QString> currentScreenDisplayUUID, double availableWidth,
                           std::function<void(qint64)> onSpaceSelected, QWidget* parent)
    : QWidget(parent),
      displayUUID_(std::move(currentScreenDisplayUUID)),
      availableWidth_(availableWidth),
      onSpaceSelected_(std::move(onSpaceSelected)) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // be noticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Whatever the strip shows follows its sources while it is up.
    auto redraw = [this] { update(); };
    // The sources are shared objects, so each connection names this as its context and ends when
    // the view is destroyed.
    SpaceTracker& tracker = SpaceTracker::shared();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, redraw);
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, redraw);
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, redraw);
    SettingsManager& settings = SettingsManager::shared();
    connect(&settings, &SettingsManager::showOnlyCurrentDisplaySpacesChanged, this, redraw);
    connect(&settings, &SettingsManager::spaceNamesChanged, this, redraw);
    connect(&settings, &SettingsManager::spaceColorsChanged, this, redraw);
    connect(&AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, this, redraw);
    SpaceBarWindowController& bar = SpaceBarWindowController::shared();
    connect(&bar, &SpaceBarWindowController::filterTextChanged, this, redraw);
    connect(&bar, &SpaceBarWindowController::highlightedSpaceIDChanged, this, redraw);
}

// One pass over the name, moving the cursor on at each match. "wk" matches "Work", while "kw" does
// not, as no w follows the k. Returning as soon as the cursor reaches the end keeps f.at(cursor)
// in range; an empty filter would break that on the first character.
bool SpaceBarView::matchesFilter(const QString& filter, const QString& name) {
    const QString f = filter.toLower();
    const QString n = name.toLower();
    qsizetype cursor = 0;
    for (const QChar c : n) {
        if (c == f.at(cursor) && ++cursor == f.size()) return true;
    }
    return false;
}

// Shares the width out so that an unclamped row comes to availableWidth - 52, and the fill around
// it to availableWidth - 20. For 800 and 12 tiles: 758 / 12 - 10 is about 53.2, giving a thumbnail
// about 33.2 high. With 8 tiles the 84.75 is cut to 80; with 20 the 27.9 is raised to 40, and the
// row of 990 is wider than the space given.
SpaceBarView::TileMetrics SpaceBarView::tileMetrics(double availableWidth, int count) {
    const int n = std::max(count, 1);
    const double base = (availableWidth - 2 * kInsetX - kTileSpacing) / n - kTileSpacing;
    TileMetrics m;
    m.tileWidth = std::clamp(base, 40.0, 80.0);
    m.thumbnailHeight = m.tileWidth * 0.625;
    m.numberFontSize = m.tileWidth * 0.22;
    return m;
}

// The highlight wins over the current state for border, tint, shadow and scale, and hovering then
// changes nothing. The fill and gradient still depend on current alone, so a highlighted current
// tile stays denser than other highlighted ones. Hovering tints a plain tile but only enlarges the
// current one.
SpaceBarView::TileStyle SpaceBarView::tileStyle(bool current, bool highlighted, bool hovered, bool dark,
                                                const QColor& spaceColor) {
    TileStyle s;
    s.fillOpacity = current ? 0.5 : 0.3;
    s.gradientTopOpacity = current ? 0.15 : 0.08;
    if (highlighted) {
        s.border = spaceColor;
        s.tint = withAlpha(spaceColor, 0.2);
        s.shadow = withAlpha(spaceColor, 0.6);
        s.shadowBlur = 10;
        s.scale = 1.08;
    } else if (current) {
        s.border = QColor::fromRgbF(1, 1, 1, dark ? 0.8f : 0.9f);
        s.shadow = withAlpha(spaceColor, 0.4);
        s.shadowBlur = 8;
        s.scale = hovered ? 1.05 : 1.0;
    } else {
        if (hovered) s.tint = QColor::fromRgbF(1, 1, 1, 0.12f);
        s.scale = hovered ? 1.05 : 1.0;
    }
    return s;
}

// Rebuilds the colour behind the number in the order paintEvent() lays it down: bar grey, Space
// colour with gloss, then tint. Changes to the fills there have to be made here too, or the ink is
// chosen against the wrong background.
QColor SpaceBarView::numberColor(const TileStyle& style, bool dark, const QColor& spaceColor) {
    QColor tile = glossedTileMiddle(spaceColor, style.fillOpacity, style.gradientTopOpacity, grey(dark ? 0.12 : 0.95));
    if (style.tint) tile = composite(*style.tint, tile);
    return legibleInk(QColor::fromRgbF(1, 1, 1, dark ? 0.6f : 0.9f), tile);
}

QList<SpaceTracker::SpaceInfo> SpaceBarView::displayedSpaces() const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    const QList<SpaceTracker::SpaceInfo>& all = tracker.allSpaces();
    // An unknown display has nothing to compare with, so all Spaces are shown even when the user
    // asked for one display's.
    if (!SettingsManager::shared().showOnlyCurrentDisplaySpaces() || tracker.allDisplays().size() < 2 || !displayUUID_)
        return all;
    QList<SpaceTracker::SpaceInfo> out;
    for (const SpaceTracker::SpaceInfo& s : all)
        if (s.displayUUID == *displayUUID_) out << s;
    return out;
}

QList<SpaceTracker::SpaceInfo> SpaceBarView::filteredSpaces() const {
    const QList<SpaceTracker::SpaceInfo> shown = displayedSpaces();
    const QString filter = SpaceBarWindowController::shared().filterText();
    if (filter.isEmpty()) return shown;
    const SettingsManager& settings = SettingsManager::shared();
    QList<SpaceTracker::SpaceInfo> out;
    // Tests the same settings name that paintEvent() writes under the thumbnail, so the filter
    // works on what the user sees.
    for (const SpaceTracker::SpaceInfo& s : shown)
        if (matchesFilter(filter, settings.name(s.id, s.indexOnDisplay))) out << s;
    return out;
}

// Rectangles are in widget coordinates, unscaled and in Space order. Three tiles of 80 in a widget
// 800 wide make a row of 260, starting at x 270, then 360 and 450; each is 50 + 3 + 13 + 3 + 10 =
// 79 high. The max() keeps an empty row at width 0 and not -10.
QList<SpaceBarView::Tile> SpaceBarView::layoutTiles() const {
    const QList<SpaceTracker::SpaceInfo> spaces = filteredSpaces();
    const TileMetrics m = tileMetrics(availableWidth_, int(spaces.size()));
    const double tileHeight = m.thumbnailHeight + kLineSpacing + kNameLineHeight + kLineSpacing + kDesktopLineHeight;
    const double rowWidth = spaces.size() * m.tileWidth + std::max<qsizetype>(0, spaces.size() - 1) * kTileSpacing;
    // The row is centred in the panel, even when it is wider than the panel.
    double x = (width() - rowWidth) / 2;
    const double y = (height() - tileHeight) / 2;
    QList<Tile> tiles;
    for (const SpaceTracker::SpaceInfo& s : spaces) {
        tiles << Tile{s, QRectF(x, y, m.tileWidth, tileHeight)};
        x += m.tileWidth + kTileSpacing;
    }
    return tiles;
}

// Takes the width from the outer edges of the tiles, so a row of 260 by 79 gets a fill of 292 by
// 103. With no tiles the height stays that of a single-tile row and the width shrinks to the two
// insets, leaving a small empty bar.
QRectF SpaceBarView::backgroundRect(const QList<Tile>& tiles) const {
    const TileMetrics m = metrics();
    const double tileHeight = m.thumbnailHeight + kLineSpacing + kNameLineHeight + kLineSpacing + kDesktopLineHeight;
    const double rowWidth = tiles.isEmpty() ? 0 : tiles.last().rect.right() - tiles.first().rect.left();
    const QSizeF size(rowWidth + 2 * kInsetX, tileHeight + 2 * kInsetY);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// Uses the unscaled tile rectangles, so a thumbnail that grows under the pointer does not change
// the area that counts as hovered.
std::optional<qint64> SpaceBarView::spaceAt(const QPointF& point) const {
    for (const Tile& t : layoutTiles())
        if (t.rect.contains(point)) return t.space.id;
    return std::nullopt;
}

QRectF SpaceBarView::tileRect(qint64 spaceID) const {
    for (const Tile& t : layoutTiles())
        if (t.space.id == spaceID) return t.rect;
    return {};
}

// Move events arrive for each small motion; the comparison limits repaints to when the pointer
// enters another tile or leaves one. Keeping an id and not a position lets the hover stay with its
// Space when the row shifts.
void SpaceBarView::setHovered(std::optional<qint64> id) {
    if (hoveredSpaceID_ == id) return;
    hoveredSpaceID_ = id;
    update();
}

void SpaceBarView::mouseMoveEvent(QMouseEvent* event) { setHovered(spaceAt(event->position())); }

void SpaceBarView::leaveEvent(QEvent*) { setHovered(std::nullopt); }

// Only the place of the release counts; where the button went down is not looked at.
void SpaceBarView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::optional<qint64> id = spaceAt(event->position());
    if (!id) return;
    // The current Space's tile does nothing: the bar and the switcher stay.
    if (*id == SpaceTracker::shared().currentSpaceID(displayUUID_)) return;
    if (onSpaceSelected_) onSpaceSelected_(*id);
}

void SpaceBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppearanceManager::shared().isDarkMode();
    const QList<Tile> tiles = layoutTiles();
    const TileMetrics m = metrics();

    // What was drawn before goes: the row changes width as the filter changes.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The bar: a translucent rounded fill hugging the tiles.
    const QRectF bg = backgroundRect(tiles);
    QPainterPath bgPath;
    bgPath.addRoundedRect(bg, 14, 14);
    // Where nothing composites the desktop, transparent pixels would show black: the bar's
    // window is cut to the rounded fill instead.
    const platform::Platform& platform = platform::Platform::current();
    // Comparing with maskedRect_ avoids setting the mask on each paint. The mask belongs to the
    // top-level window, so the path is first moved from widget to window coordinates.
    if (platform.capabilities && !platform.capabilities->hasCompositor() && bg != maskedRect_) {
        maskedRect_ = bg;
        const QPoint offset = mapTo(window(), QPoint(0, 0));
        window()->setMask(QRegion(bgPath.translated(offset).toFillPolygon().toPolygon()));
    }
    p.fillPath(bgPath, dark ? grey(0.08, 0.6) : grey(1.0, 0.5));  // the effect layer beneath
    p.fillPath(bgPath, grey(dark ? 0.12 : 0.95, 0.85));

    SettingsManager& settings = SettingsManager::shared();
    const SpaceBarWindowController& bar = SpaceBarWindowController::shared();
    const qint64 currentID = SpaceTracker::shared().currentSpaceID(displayUUID_);
    // Counts positions in the filtered row from 1, so a Space's number changes with the filter. If
    // only the third and fifth Spaces remain they show 1 and 2, while their desktop lines keep
    // their own index.
    int number = 0;
    for (const Tile& t : tiles) {
        ++number;
        const SpaceTracker::SpaceInfo& s = t.space;
        const bool current = s.id == currentID;
        const bool highlighted = bar.highlightedSpaceID() && *bar.highlightedSpaceID() == s.id;
        const bool hovered = hoveredSpaceID_ == s.id;
        const QColor color = qColor(settings.color(s.id, s.indexOnDisplay).color());
        const TileStyle style = tileStyle(current, highlighted, hovered, dark, color);

        QRectF thumb(t.rect.left(), t.rect.top(), m.tileWidth, m.thumbnailHeight);
        const QPointF centre = thumb.center();
        // Grows the thumbnail about its centre. At 80 by 50 and a scale of 1.08 it becomes 86.4 by
        // 54, reaching 3.2 further at each side and 2 at top and bottom. The labels are placed
        // from t.rect, so they stay still.
        thumb = QRectF(centre.x() - thumb.width() * style.scale / 2, centre.y() - thumb.height() * style.scale / 2,
                       thumb.width() * style.scale, thumb.height() * style.scale);
        QPainterPath shape;
        shape.addRoundedRect(thumb, 8, 8);
        if (style.shadow) {
            // A soft shadow from a few widening, fading outlines below the thumbnail.
            const int steps = int(style.shadowBlur / 2);
            // Goes from the widest outline to the narrowest, so the layers add up towards the
            // thumbnail. A blur of 10 gives 5 outlines; with a shadow alpha of 0.6 each has 0.6 /
            // 7.5 = 0.08, and all five together reach about 0.34.
            for (int i = steps; i >= 1; --i) {
                QPainterPath halo;
                halo.addRoundedRect(thumb.translated(0, 2).adjusted(-i, -i, i, i), 8 + i, 8 + i);
                p.fillPath(halo, withAlpha(*style.shadow, style.shadow->alphaF() / (steps * 1.5)));
            }
        }
        p.fillPath(shape, withAlpha(color, style.fillOpacity));
        QLinearGradient gradient(thumb.topLeft(), thumb.bottomLeft());
        gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(style.gradientTopOpacity)));
        gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        p.fillPath(shape, gradient);
        if (style.tint) p.fillPath(shape, *style.tint);
        if (style.border) {
            QPainterPath inner;
            // The 2.5 wide pen is centred on its path, so moving the path in by 1.25 puts the
            // stroke's outer edge on the thumbnail's edge. The radius shrinks by the same amount,
            // from 8 to 6.75, to keep the corners parallel.
            inner.addRoundedRect(thumb.adjusted(1.25, 1.25, -1.25, -1.25), 6.75, 6.75);
            p.strokePath(inner, QPen(*style.border, 2.5));
        }
        p.setFont(platform::systemFont({m.numberFontSize, 500, platform::FontDesign::Rounded}));
        p.setPen(numberColor(style, dark, color));
        p.drawText(thumb, Qt::AlignCenter, QString::number(number));

        const QString name = settings.name(s.id, s.indexOnDisplay);
        QRectF nameRect(t.rect.left(), t.rect.top() + m.thumbnailHeight + kLineSpacing, m.tileWidth, kNameLineHeight);
        const QFont nameFont = platform::systemFont({10, current ? 600 : 400});
        p.setFont(current ? emphasisedFontToFit(nameFont, name, m.tileWidth, 8) : nameFont);
        p.setPen(dark ? (current ? grey(1.0) : grey(1.0, 0.5)) : grey(current ? 0.1 : 0.4));
        // The metrics are read after setFont(), so the text is cut to fit the font actually in
        // use, including the one fitted for the current Space.
        p.drawText(nameRect, Qt::AlignCenter, p.fontMetrics().elidedText(name, Qt::ElideRight, int(m.tileWidth)));
        QRectF deskRect(t.rect.left(), nameRect.bottom() + kLineSpacing, m.tileWidth, kDesktopLineHeight);
        p.setFont(platform::systemFont({8}));
        p.setPen(dark ? grey(1.0, 0.3) : grey(0.55));
        const QString desk = QStringLiteral("Desktop %1").arg(s.indexOnDisplay);
        p.drawText(deskRect, Qt::AlignCenter, p.fontMetrics().elidedText(desk, Qt::ElideRight, int(m.tileWidth)));
    }
}

}  // namespace wendlow

#include "moc_SpaceBarView.cpp"
