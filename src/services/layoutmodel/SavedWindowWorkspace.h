#pragma once

#include "services/layoutmodel/WindowLayout.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// A named snapshot of where the windows were, kept in "workspaces.json".
struct SavedWindowWorkspace {
    QString id;    // an upper-case UUID, made when saved
    QString name;  // trimmed, at most 80 user-perceived characters
    QString icon;  // at most 8 user-perceived characters, as given
    WindowLayout layout;

    static constexpr qsizetype maxNameLength = 80;
    static constexpr qsizetype maxIconLength = 8;
    static constexpr int maxCount = 5;

    // A new workspace with a fresh id; the name trimmed and cut, the icon cut.
    static SavedWindowWorkspace make(const QString& name, const QString& icon, const WindowLayout& layout);

    // {"id", "icon", "layout", "name"}.
    QJsonObject toJson() const;
    // None unless all four members are present and well formed.
    static std::optional<SavedWindowWorkspace> fromJson(const QJsonValue& json);

    // The number of captured windows over all apps.
    int windowCount() const;
    // True when the windows carry saved displays and every one of them can be matched to one
    // of `displays`.
    bool isCompatible(const QList<LayoutDisplay>& displays) const;
    bool isCompatibleWithCurrentDisplays() const { return isCompatible(LayoutDisplay::currentDisplays()); }
};

}  // namespace wendlow
