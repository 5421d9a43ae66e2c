#pragma once

#include "services/settings/SpaceAutomation.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace wendlow {

// The On Click groups of one Space in display order: the groups of the automations in order
// of first appearance, then the names that only have a description, by character code.
QStringList automationGroupNames(const QList<SpaceAutomation>& manualAutomations,
                                 const QMap<QString, QString>& descriptions);
// The automations of one group, in stored order (names compared exactly).
QList<SpaceAutomation> automationsInGroup(const QList<SpaceAutomation>& manualAutomations, const QString& group);
// "Setup" while no group has that name, else "Group N" for the smallest free N from 2.
QString nextDefaultGroupName(const QStringList& groupNames);

}  // namespace wendlow
