#pragma once

#include "platform/WindowListEntry.h"
#include "services/layoutmodel/TileWindow.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// The side tray's sizes and hit rules, as plain functions. Frames are global top-left points.
class WindowSideTrayRules {
public:
    // ---- Capture
    // A screen is large enough for the tray when its work area is wider than 800 and
    // taller than 550 points.
    static bool usableScreen(const QSizeF& visible);
    // More than half of the window's own area lies inside `area`.
    static bool mostlyInside(const QRectF& frame, const QRectF& area);
    // A window's picture: its frame fitted into 1024 × 768 pixels (smaller ones grow).
    static QSize windowPictureSize(const QSizeF& frame);
    // Pixels per point of the screen picture: at most 2560 pixels wide, else 1.
    static double screenPictureScale(double visibleWidth);
    static QSize screenPictureSize(const QSizeF& visible);
    // The backdrop blur's radius in pixels at that scale.
    static double blurRadius(double scale) { return 6 * scale; }
    // The backdrop is blurred anyway: its picture is taken with this many times fewer pixels
    // each way and blurred by a radius as many times smaller, which looks the same once
    // drawn over the screen, for a sixteenth of the work.
    static constexpr int kBackdropReduction = 4;
    static QSize reducedBackdropSize(const QSize& picture);
    // The grid's area on the tray's screen: room for the tray at the left and the toolbar below.
    static QRectF trayGridArea(const QRectF& visibleFrame);

    // ---- Backdrop holes
    // The holes of the windows in `sharp` whose owner is still the recorded one, in the
    // list's order, relative to the backdrop's frame, clipped to it and rounded outward.
    static QList<QRect> backdropHoles(const QList<platform::WindowListEntry>& windows, const QSet<quint32>& sharp,
                                      const QHash<quint32, qint64>& recordedPids, const QRectF& backdropFrame);
    // "{{x, y}, {w, h}}" of each hole, sorted, joined with "|".
    static QString holeSignature(const QList<QRect>& holes);
    static QString rectText(const QRect& rect);

    // ---- Hover preview
    struct HoverPreview {
        double margin = 0;     // room for the tilt
        double slotRow = 0;    // 76 with a grid of at least one cell
        int slotCount = 0;     // at most 10
        QSizeF cardSize;
        QRectF panel;          // global top-left
    };
    // `picture` in points, `pixelWidth` its widest pixel width (0 when unknown), `card` the
    // hovered card's frame.
    static HoverPreview hoverPreview(const QRectF& visible, const QRectF& trayPanel, const QSizeF& picture,
                                     int pixelWidth, double backingScale, bool reduceMotion, int cellCount,
                                     const QRectF& card);

    // ---- Tray panel
    static constexpr double panelWidth = 228;
    static constexpr double cardWidth = 160;
    static double cardTextBand(bool tracking) { return tracking ? 68 : 34; }
    // 146 points wide at the picture's aspect, 60 to 150 high.
    static double cardPictureHeight(const QSizeF& picture);
    static QRectF trayPanelFrame(const QRectF& visibleFrame);
    // The list's top edge inside the panel (below header, controls and introduction).
    static double listTop(bool tracking, bool introduction);
    static double listHeight(double panelHeight, bool tracking, bool introduction);

    struct GroupInput {
        QString key;
        QString title;
        std::optional<QDateTime> latestUse;  // recent mode only
    };
    // Groups of `windows` by bundle ID in first-seen order, each keeping its order.
    static QList<QPair<QString, QList<int>>> groupByApp(const QList<TileWindow>& windows);
    // Group order: in recent mode newest use first, then by title (localized compare).
    static QList<int> sortedGroups(const QList<GroupInput>& groups, bool recentMode);
    // Card order inside the recent group: newest use first, then by window ID.
    static QList<int> sortedByRecentUse(const QList<TileWindow>& windows,
                                        const std::function<std::optional<QDateTime>(const TileWindow&)>& lastUsed);
    // The scroll document: 62 per group, each card plus 12, plus 8; at least the list's height.
    static double documentHeight(int groups, const QList<double>& cardHeights, double listHeight);

    // ---- Dropping a card
    // The window number of a drag: unsigned 32-bit decimal, an optional sign, digits only.
    static std::optional<quint32> parsePayload(const QString& text);
    // The first cell whose frame (gap rule, inside `bounds`) holds `point`; none in a gap.
    static std::optional<int> dropCell(const QList<QRectF>& unitCells, const QRectF& bounds, double gap,
                                       const QPointF& point);
};

}  // namespace wendlow
