/*
 * Turns the app's current state into a plain description of what the status item shows, without
 * touching a widget. One function reads the settings, the Space tracker and the pomodoro timer
 * into an inputs struct, and another maps that struct to an image, a position and a title. The
 * mapping depends on its inputs alone, so equal inputs give equal choices. Its cases are tried in
 * order and the first match returns, so their order is their precedence.
 */
#include "views/menubar/StatusItemModel.h"

#include "services/automations/PomodoroManager.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/common/SpaceGlyph.h"

#include <QTextBoundaryFinder>

namespace wendlow::statusmodel {

const QString displaySeparator = QStringLiteral(" \u00B7 ");

using Image = StatusItemChoice::Image;
using platform::StatusImagePosition;

// Counts grapheme clusters rather than UTF-16 units, so a cut can't split an emoji or a combined
// accent. With a limit of 20, a name of 21 characters keeps its first 17 plus three dots, and one
// of exactly 20 comes back whole. The limit must be at least 3, as limit - 3 is used as an index.
QString limitedName(const QString& name, int limit) {
    QList<qsizetype> bounds;  // where each visible character starts
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // toNextBoundary() gives -1 when no boundary is left, and the end of the text counts as a
    // boundary, so both tests are needed to record starts only. An empty name records none and is
    // returned as it is.
    for (qsizetype at = 0; at >= 0 && at < name.size(); at = finder.toNextBoundary()) bounds << at;
    if (bounds.size() <= limit) return name;
    return name.left(bounds[limit - 3]) + QStringLiteral("...");
}

QString pomodoroSuffix(bool running, const QString& timeText) {
    return running ? QStringLiteral("  \U0001F345 ") + timeText : QString();
}

StatusItemChoice choose(const StatusItemInputs& in) {
    StatusItemChoice c;
    const bool multi = in.displayCount >= 2;
    // Returns before any name, number or colour is filled in, so a change in those leaves this
    // choice equal to the last one.
    if (in.minimalIcon && (!in.minimalIconMultiDisplayOnly || multi)) {
        c.image = Image::minimalGrid;
        c.position = StatusImagePosition::imageOnly;
        return c;
    }
    QString name = in.currentName;
    c.number = in.currentSpaceIndex;
    if (multi) {
        QStringList names;
        for (const StatusDisplayEntry& e : in.entries) names << e.name;
        name = names.join(displaySeparator);
        c.entries = in.entries;
        // The first entry's number stands for the whole item; with no entries, the current Space's
        // index set above remains.
        if (!in.entries.isEmpty()) c.number = in.entries.first().indexOnDisplay;
    }
    // With several displays the limit covers the joined string, separators included, while the
    // entries keep their full names.
    c.name = limitedName(name, multi ? multiDisplayNameLimit : singleDisplayNameLimit);
    c.suffix = pomodoroSuffix(in.pomodoroRunning, in.pomodoroTime);
    c.color = in.color;
    const StatusImagePosition labelled =
        in.showLabel ? StatusImagePosition::imageLeading : StatusImagePosition::imageOnly;
    // The leading space sets the name off from the image; without a label only the pomodoro time,
    // if any, is left as title.
    const QString plain = in.showLabel ? QStringLiteral(" ") + c.name + c.suffix : c.suffix;
    const QString icon = in.icon.value_or(QString());

    if (in.showAllSpaces) {
        c.image = Image::strip;
        c.position = labelled;
        c.title = plain;
        return c;
    }
    // An icon that draws nothing (a symbol without a glyph, a custom picture that does not
    // load, an emoji no font here has) falls to the rows of a Space without one, so the item
    // keeps its badge and no other Space's picture stays.
    if (in.icon && in.iconDrawable && icon.startsWith(QStringLiteral("emoji:"))) {
        // Skips the six characters of the prefix. The emoji is part of the title text, so no image
        // or position is set here.
        const QString emoji = icon.mid(6);
        c.title = in.showLabel ? emoji + QStringLiteral("  ") + c.name + c.suffix : emoji + c.suffix;
        return c;
    }
    if (in.icon && in.iconDrawable) {
        if (icon.startsWith(QStringLiteral("custom:"))) {
            c.image = Image::custom;
            c.customFile = icon.mid(7);
        } else {
            c.image = Image::symbol;
            c.symbol = icon;
        }
        c.position = labelled;
        c.title = plain;
        return c;
    }
    // The title string stays empty: its kind tells the drawing side to build it from the entries
    // and the suffix.
    if (in.colorBadges && multi && in.showLabel) {
        c.titleKind = StatusItemChoice::Title::coloredDisplay;
        return c;
    }
    if (in.colorBadges && multi) {
        c.image = Image::numberBadges;
        c.position = StatusImagePosition::imageOnly;
        return c;
    }
    c.image = in.colorBadges ? Image::numberBadge : Image::spacesGrid;
    c.position = labelled;
    c.title = plain;
    return c;
}

// With two or more displays, the first entry replaces the tracker's current Space, so colour and
// icon belong to the same Space as the number.
StatusItemInputs gather() {
    SettingsManager& settings = SettingsManager::shared();
    SpaceTracker& tracker = SpaceTracker::shared();
    PomodoroManager& pomodoro = PomodoroManager::shared();
    StatusItemInputs in;
    in.minimalIcon = settings.minimalMenuBarIcon();
    in.minimalIconMultiDisplayOnly = settings.minimalMenuBarIconMultiDisplayOnly();
    in.showAllSpaces = settings.showAllSpacesInMenuBar();
    in.showLabel = settings.showMenuBarLabel();
    in.colorBadges = settings.colorBadgesEnabled();
    in.displayCount = int(tracker.allDisplays().size());
    in.currentSpaceID = tracker.currentSpaceID();
    in.currentSpaceIndex = tracker.currentSpaceIndex();
    in.pomodoroRunning = pomodoro.isRunning();
    in.pomodoroTime = pomodoro.timeText();
    if (in.displayCount >= 2) {
        for (const SpaceTracker::DisplayInfo& display : tracker.allDisplays()) {
            for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces()) {
                // A display whose current Space is not in the tracker's list adds no entry, so
                // there can be fewer entries than displays.
                if (space.id != display.currentSpaceID) continue;
                in.entries << StatusDisplayEntry{space.id, space.indexOnDisplay,
                                                 settings.name(space.id, space.indexOnDisplay),
                                                 settings.color(space.id, space.indexOnDisplay).color()};
                break;
            }
        }
        if (!in.entries.isEmpty()) {
            in.currentSpaceID = in.entries.first().spaceID;
            in.currentSpaceIndex = in.entries.first().indexOnDisplay;
        }
    } else {
        in.currentName = settings.name(in.currentSpaceID, in.currentSpaceIndex);
    }
    // Must follow the branch above, which may have changed the current Space's id and index.
    in.color = settings.color(in.currentSpaceID, in.currentSpaceIndex).color();
    in.icon = settings.icon(in.currentSpaceID);
    if (in.icon) in.iconDrawable = !SpaceGlyph::whyNotDrawn(*in.icon);
    return in;
}

}  // namespace wendlow::statusmodel
