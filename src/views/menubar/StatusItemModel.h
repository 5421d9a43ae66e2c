#pragma once

#include "platform/StatusItem.h"
#include "services/core/RGBColor.h"

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// One display's current Space in the item's title.
struct StatusDisplayEntry {
    qint64 spaceID = 0;
    int indexOnDisplay = 1;
    QString name;
    RGBColor color;
    bool operator==(const StatusDisplayEntry&) const = default;
};

// What one redraw of the status item reads.
struct StatusItemInputs {
    bool minimalIcon = false;
    bool minimalIconMultiDisplayOnly = false;
    bool showAllSpaces = false;
    bool showLabel = true;
    bool colorBadges = true;
    int displayCount = 1;
    qint64 currentSpaceID = 0;
    int currentSpaceIndex = 1;
    QString currentName;                // the current Space's name (fewer than two displays)
    QList<StatusDisplayEntry> entries;  // two or more displays: per display, its known current Space
    std::optional<QString> icon;        // the current Space's icon value
    bool iconDrawable = true;           // SpaceGlyph::whyNotDrawn has nothing against the icon
    RGBColor color;                     // the current Space's colour
    bool pomodoroRunning = false;
    QString pomodoroTime;
};

// The status item's choice for one redraw; widget-free.
struct StatusItemChoice {
    enum class Image {
        none,           // keep no image
        minimalGrid,    // the grid symbol as a template
        strip,          // the all-Spaces strip
        custom,         // the Space's custom picture
        symbol,         // the Space's symbol in its colour
        numberBadges,   // one number badge per display entry
        numberBadge,    // the current Space's number badge
        spacesGrid,     // the grid symbol, as the system gives it
    };
    enum class Title {
        plain,           // `title`
        coloredDisplay,  // the per-display badges and names, then `suffix`
    };

    Image image = Image::none;
    std::optional<platform::StatusImagePosition> position;  // none: left as it was
    Title titleKind = Title::plain;
    QString title;
    QString name;    // the name after the length limit
    QString suffix;  // the pomodoro time, or empty
    QString symbol;
    QString customFile;
    int number = 1;
    RGBColor color;
    QList<StatusDisplayEntry> entries;
    bool operator==(const StatusItemChoice&) const = default;
};

namespace statusmodel {

inline constexpr int singleDisplayNameLimit = 20;
inline constexpr int multiDisplayNameLimit = 35;
extern const QString displaySeparator;

// The name cut to `limit` characters as the user sees them: its first limit − 3 and "...".
QString limitedName(const QString& name, int limit);
// "  🍅 " and the time while the pomodoro runs, else empty.
QString pomodoroSuffix(bool running, const QString& timeText);
StatusItemChoice choose(const StatusItemInputs& inputs);
// The inputs from the space tracker, the settings store and the pomodoro timer.
StatusItemInputs gather();

}  // namespace statusmodel

}  // namespace wendlow
