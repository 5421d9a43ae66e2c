#pragma once

#include "services/layoutmodel/TileWindow.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

// One window of the tray with its picture (pixels; shown at the window's size in points).
struct WindowSideTrayCardEntry {
    TileWindow window;
    QImage picture;
};

// One group of the tray list: a header and the cards under it.
struct WindowSideTrayGroupLayout {
    QString title;
    bool recent = false;   // the one "Recently used" group (clock icon, app names on cards)
    qint64 iconPid = 0;    // the app whose icon heads the group; 0 for none
    QList<int> cards;      // indices into the panel's entries, in list order
};

// Everything the tray panel shows, computed by the tray; the panel is rebuilt from it.
struct WindowSideTrayPanelLayout {
    QRectF frame;                 // global, top-left
    bool tracking = false;        // window usage tracking on: sort pop-up, review check box
    int sortIndex = 0;            // 0 "Group by app", 1 "Recently used"
    bool reviewUnused = false;
    double unusedHours = 2;
    bool introduction = false;
    QList<WindowSideTrayCardEntry> entries;
    QList<double> cardHeights;    // per entry
    QList<WindowSideTrayGroupLayout> groups;
    double listTop = 0;           // the list's top inside the panel
    double listHeight = 0;
    double documentHeight = 0;
    double scrollOffsetFromTop = 0;
};

// What the hover preview shows.
struct WindowSideTrayHoverContent {
    TileWindow window;
    QImage picture;
    QString title;
    QString subtitle;
    qint64 iconPid = 0;
    QSizeF cardSize;
    QRectF panel;        // global, top-left
    double margin = 0;
    int slotCount = 0;
    bool tilt = true;    // off under reduced motion
    double renderScale = 3;
};

// The tray's windows, made by the views; the tray drives them. Without them the tray keeps
// its state and shows nothing.
class WindowSideTraySurfaces {
public:
    virtual ~WindowSideTraySurfaces() = default;
    // Replaces the tray panel with one built from `layout`.
    virtual void showTrayPanel(const WindowSideTrayPanelLayout& layout) = 0;
    virtual void hideTrayPanel() = 0;
    // The list's distance from its top, for a rebuild that keeps it.
    virtual double trayScrollOffsetFromTop() const = 0;
    // The window of the card under a global point of the panel, if any.
    virtual std::optional<quint32> cardAt(const QPointF& global) const = 0;
    // The blurred screen over `frame`, click-through, below the grid.
    virtual void showBackdrop(const QRectF& frame, const QImage& image) = 0;
    // Replaces the holes (backdrop coordinates) and redraws.
    virtual void setBackdropHoles(const QList<QRect>& holes) = 0;
    virtual void hideBackdrop() = 0;
    virtual void showHoverPreview(const WindowSideTrayHoverContent& content) = 0;
    virtual void hideHoverPreview() = 0;
};

}  // namespace wendlow
