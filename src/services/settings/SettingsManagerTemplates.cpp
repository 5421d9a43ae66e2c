// The user's Space templates: saving a Space as one, applying one, deleting one.
#include "services/settings/SettingsManager.h"

namespace wendlow {

namespace {
// Keeps the template list in a member and in the defaults. Saving and deleting change a copy and
// pass it to setTemplates, which assigns, signals and writes; applying leaves the list as it is
// and works on the Space.
const QString kTemplatesKey = QStringLiteral("spaceTemplates");
}  // namespace

void SettingsManager::loadTemplates() {
    // Data that does not decode loads as an empty list.
    templates_ = SpaceTemplate::decodeList(defaults().dataValue(kTemplatesKey)).value_or(QList<SpaceTemplate>{});
}

void SettingsManager::setTemplates(const QList<SpaceTemplate>& value) {
    templates_ = value;
    emit templatesChanged();
    write(kTemplatesKey, SpaceTemplate::encodeList(value));
}

void SettingsManager::saveAsTemplate(qint64 spaceID, const QString& name) {
    SpaceTemplate made;
    made.id = QUuid::createUuid();
    made.name = name;
    // Reading the icon or colour may also carry an old value forward, so saving a template can
    // write to the Space's own settings.
    made.icon = icon(spaceID);
    made.colorIndex = colorIndex(spaceID);
    made.automations = automations(spaceID);
    made.isBuiltIn = false;
    QList<SpaceTemplate> list = templates_;
    list.append(made);
    setTemplates(list);
}

void SettingsManager::applyTemplate(const SpaceTemplate& spaceTemplate, qint64 spaceID) {
    // Icon and colour only fill gaps; what the Space already has stays.
    if (!icon(spaceID) && spaceTemplate.icon) setIcon(spaceTemplate.icon, spaceID);
    if (!colorIndex(spaceID) && spaceTemplate.colorIndex) setColorIndex(spaceTemplate.colorIndex, spaceID);
    // Fresh ids: the copies are this Space's own, not the template's.
    QList<SpaceAutomation> copies = spaceTemplate.automations;
    for (SpaceAutomation& a : copies) a.id = QUuid::createUuid();
    setAutomations(copies, spaceID);
}

void SettingsManager::deleteTemplate(const QUuid& id) {
    QList<SpaceTemplate> list = templates_;
    list.removeIf([&id](const SpaceTemplate& t) { return t.id == id; });
    setTemplates(list);
}

}  // namespace wendlow
