#pragma once

#include "platform/Platform.h"
#include "views/settingskit/SettingsRequest.h"

#include <QObject>

#include <optional>

namespace wendlow {

// Where the settings window is asked to go. Anyone assigns a request; the settings view
// (and the Windows pages for layouts) takes it and clears it, so a request acts once. A
// newer assignment replaces one not yet taken; one assigned while no window exists waits for
// the next window. Every assignment is announced, also one equal to the last.
class SettingsNavigator : public QObject {
    Q_OBJECT
public:
    static SettingsNavigator& shared();
    explicit SettingsNavigator(platform::Platform& platform, QObject* parent = nullptr);

    const std::optional<SettingsRequest>& pendingRequest() const { return pendingRequest_; }
    void setPendingRequest(std::optional<SettingsRequest> request);
    // The pending request, cleared; none when there is none.
    std::optional<SettingsRequest> takePendingRequest();

    const std::optional<WindowLayoutRequest>& pendingLayoutRequest() const { return pendingLayoutRequest_; }
    void setPendingLayoutRequest(std::optional<WindowLayoutRequest> request);
    std::optional<WindowLayoutRequest> takePendingLayoutRequest();

signals:
    void pendingRequestChanged();
    void pendingLayoutRequestChanged();

private:
    std::optional<SettingsRequest> pendingRequest_;
    std::optional<WindowLayoutRequest> pendingLayoutRequest_;
};

}  // namespace wendlow
