#pragma once

#include "services/settings/SpaceAutomation.h"

#include <QList>
#include <QString>

#include <functional>

namespace wendlow {

// One On Click group of a Space's automations, as the dropdown's automation menu lists it.
struct AutomationGroupRow {
    QString name;
    QString description;
    QList<SpaceAutomation> actions;

    // The single action's name for a lone "Setup" action without description, else the name.
    QString displayTitle() const;
    // "1 action" or "<n> actions".
    QString countText() const;
    bool hasInfo() const { return !description.trimmed().isEmpty(); }

    // The enabled On Click automations grouped by group name, groups in order of first
    // appearance, each with its description.
    static QList<AutomationGroupRow> groups(const QList<SpaceAutomation>& automations,
                                            const std::function<QString(const QString& group)>& description);
    // The groups of a Space from the settings store.
    static QList<AutomationGroupRow> groups(qint64 spaceID);
};

}  // namespace wendlow
