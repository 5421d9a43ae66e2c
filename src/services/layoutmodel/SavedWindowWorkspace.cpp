/*
 * Builds a named workspace from a captured layout, converts it to and from JSON, and tells whether
 * it suits a set of displays. Trimming and cutting happen in make; fromJson takes the name and
 * icon at their stored length. The window count and the display check both walk the layout's apps
 * and their windows.
 */
#include "services/layoutmodel/SavedWindowWorkspace.h"

#include "services/core/TextCharacters.h"

#include <QUuid>

namespace wendlow {

SavedWindowWorkspace SavedWindowWorkspace::make(const QString& name, const QString& icon, const WindowLayout& layout) {
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), firstCharacters(name.trimmed(), maxNameLength),
            firstCharacters(icon, maxIconLength), layout};
}

QJsonObject SavedWindowWorkspace::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("layout"), layout.toJson()}};
}

std::optional<SavedWindowWorkspace> SavedWindowWorkspace::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value(QStringLiteral("id")), name = o.value(QStringLiteral("name")),
                     icon = o.value(QStringLiteral("icon"));
    if (!id.isString() || !name.isString() || !icon.isString()) return std::nullopt;
    const QUuid uuid = QUuid::fromString(id.toString());
    // A null UUID comes back both for text that does not parse and for the all-zero UUID, so the
    // text itself decides: the all-zero form without braces is accepted, other text giving null is
    // refused.
    if (uuid.isNull() && id.toString() != QUuid().toString(QUuid::WithoutBraces)) return std::nullopt;
    const std::optional<WindowLayout> layout = WindowLayout::fromJson(o.value(QStringLiteral("layout")));
    if (!layout) return std::nullopt;
    // Ids are kept in their stored form only once they are a UUID; the upper case is the one
    // written.
    return SavedWindowWorkspace{uuid.toString(QUuid::WithoutBraces).toUpper(), name.toString(), icon.toString(), *layout};
}

int SavedWindowWorkspace::windowCount() const {
    int count = 0;
    for (const LayoutApp& app : layout.apps) count += int(app.windows.size());
    return count;
}

bool SavedWindowWorkspace::isCompatible(const QList<LayoutDisplay>& displays) const {
    // Each distinct display is collected once; windows without one have no say.
    QList<LayoutDisplay> saved;
    for (const LayoutApp& app : layout.apps)
        for (const LayoutWindow& window : app.windows)
            if (window.display && !saved.contains(*window.display)) saved.append(*window.display);
    // Without this, the loop below would have nothing to refuse and would report a match.
    if (saved.isEmpty()) return false;
    const QHash<LayoutDisplay, LayoutDisplay> matches = LayoutDisplay::matchSaved(saved, displays);
    for (const LayoutDisplay& display : saved)
        if (!matches.contains(display)) return false;
    return true;
}

}  // namespace wendlow
