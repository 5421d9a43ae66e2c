/*
 * Holds one pending settings request and one pending layout request, each in its own slot with its
 * own signal.
 */
#include "views/settingskit/SettingsNavigator.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SettingsNavigator)

SettingsNavigator::SettingsNavigator(platform::Platform&, QObject* parent) : QObject(parent) {}

void SettingsNavigator::setPendingRequest(std::optional<SettingsRequest> request) {
    // Stored before the signal, so a listener can take the request at once.
    pendingRequest_ = std::move(request);
    emit pendingRequestChanged();
}

std::optional<SettingsRequest> SettingsNavigator::takePendingRequest() {
    std::optional<SettingsRequest> request = pendingRequest_;
    // Clearing signals too, so listeners must expect to find nothing; an empty take stays silent,
    // which ends the chain.
    if (request) setPendingRequest(std::nullopt);
    return request;
}

void SettingsNavigator::setPendingLayoutRequest(std::optional<WindowLayoutRequest> request) {
    pendingLayoutRequest_ = std::move(request);
    emit pendingLayoutRequestChanged();
}

std::optional<WindowLayoutRequest> SettingsNavigator::takePendingLayoutRequest() {
    std::optional<WindowLayoutRequest> request = pendingLayoutRequest_;
    if (request) setPendingLayoutRequest(std::nullopt);
    return request;
}

}  // namespace wendlow

#include "moc_SettingsNavigator.cpp"
