#pragma once

#include "services/core/SpaceTracker.h"

#include <QColor>
#include <QList>
#include <QString>

namespace wendlow {

// One Space an automation or group can be copied to.
struct DuplicateSpaceTarget {
    qint64 id = 0;
    int indexOnDisplay = 1;
    QString name;
    bool isFullscreen = false;
    QColor color;
    bool operator==(const DuplicateSpaceTarget&) const = default;
};

// One display and its Spaces, ascending by their number on the display.
struct DuplicateDisplayGroup {
    QString id;
    QString displayName;  // the screen's name, else "Display N"
    QList<DuplicateSpaceTarget> spaces;
    bool operator==(const DuplicateDisplayGroup&) const = default;
};

// Every Space of every display (the edited one included), displays in the tracker's order,
// displays without Spaces left out.
QList<DuplicateDisplayGroup> duplicateTargetGroups();
// The copy popover's height: 24 per group and 24 per Space, at most 300.
double duplicatePopoverHeight(const QList<DuplicateDisplayGroup>& groups);
// "(2) Mail".
QString duplicateTargetTitle(const DuplicateSpaceTarget& target);

}  // namespace wendlow
