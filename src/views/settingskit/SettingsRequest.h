#pragma once

#include "services/layoutmodel/LayoutInference.h"
#include "views/settingskit/SettingsSection.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace wendlow {

// A place of the settings window someone asked for. Each request has a fresh id.
struct SettingsRequest {
    QUuid id = QUuid::createUuid();
    SettingsSection section = SettingsSection::Spaces;
    std::optional<SpaceSettingsPage> spacePage;    // for Spaces; none means the overview
    std::optional<WindowSettingsPage> windowPage;  // for Windows; none means the overview
    std::optional<qint64> automationSpaceID;       // opens that Space's automation editor
    qint64 automationSpaceIndex = 0;               // the Space's position, shown by the editor
    bool operator==(const SettingsRequest&) const = default;
};

// A layout for the Windows pages to open in the layout editor.
struct WindowLayoutRequest {
    QUuid id = QUuid::createUuid();
    std::optional<QString> layoutID;  // none starts a new layout
    std::optional<qint64> spaceID;    // the Space a new layout is meant for
    std::optional<QString> displayUUID;
    bool autofill = false;  // fill a new layout's cells from the windows on screen
    std::optional<QList<WindowSnapshot>> snapshot;
    bool operator==(const WindowLayoutRequest&) const = default;
};

// The automation editor of one Space, shown as a sheet over the settings window.
struct OpenAutomationRequest {
    QUuid id = QUuid::createUuid();
    qint64 spaceID = 0;
    qint64 spaceIndex = 0;
    bool operator==(const OpenAutomationRequest&) const = default;
};

}  // namespace wendlow
