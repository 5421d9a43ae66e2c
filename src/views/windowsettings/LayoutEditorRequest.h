#pragma once

#include "services/layoutmodel/LayoutInference.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace wendlow {

// What opens the layout editor: a new id for every request, so the same layout can be
// asked for again.
struct LayoutEditorRequest {
    QUuid id = QUuid::createUuid();
    WindowGridLayout layout;
    bool isNew = false;
    // The Spaces the editor starts with; none means the Spaces that use the layout now.
    std::optional<QSet<QString>> spaces;
    bool autofill = false;
    std::optional<QString> displayUUID;
    std::optional<QList<WindowSnapshot>> snapshot;
};

}  // namespace wendlow
