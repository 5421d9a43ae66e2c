#pragma once

#include "services/settings/SpaceAutomation.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// The six fields of the action editors, shared by the add and the edit sheet.
struct AutomationActionFields {
    QString appBundleID;
    QString appName;
    QString folderPath;
    QString shortcutName;
    QString scriptContent;
    QString arrangeLayoutID;

    // Filled from a stored configuration; a missing key leaves its field empty.
    static AutomationActionFields fromConfig(const QMap<QString, QString>& config);
    bool operator==(const AutomationActionFields&) const = default;
};

// The title of a layout by id; none when no layout resolves.
using LayoutTitleOf = std::function<std::optional<QString>(const QString& layoutID)>;

// Whether the fields of `type` make a complete action (a field of only spaces is filled).
bool isActionComplete(AutomationType type, const AutomationActionFields& fields);
// The configuration keys of `type`, from that type's fields only, stored as typed.
QMap<QString, QString> buildActionConfig(AutomationType type, const AutomationActionFields& fields,
                                         const LayoutTitleOf& layoutTitle);
// The edit sheet's result: the type's keys rewritten (an arrangement of "this Space's layout"
// loses both layout keys), every other key kept.
SpaceAutomation applyActionFields(const SpaceAutomation& automation, const AutomationActionFields& fields,
                                  const LayoutTitleOf& layoutTitle);
// The last component of a path; a trailing slash is ignored.
QString lastPathComponent(const QString& path);
// The tiling manager's title of a layout id.
std::optional<QString> tilingLayoutTitle(const QString& layoutID);

}  // namespace wendlow
