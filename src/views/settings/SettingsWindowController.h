#pragma once

#include "platform/Platform.h"
#include "views/common/OrdinaryWindowSurface.h"
#include "views/settingskit/SettingsRequest.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace wendlow {

class SettingsView;

// Owns the settings window, the app's one ordinary window. Anyone asks it to show the
// window, optionally at a section, page, layout to edit or a Space's automation editor;
// the destination goes through the settings navigator. While the window is open the app is
// a regular app; 0.1 s after it closes the app goes back to being an accessory app unless
// another ordinary window of the app is still on screen.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int windowWidth = 940;
    static constexpr int windowHeight = 640;
    static constexpr int closeCleanupMs = 100;

    static SettingsWindowController& shared();
    explicit SettingsWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Brings an open window to the front (it then takes any new destination by itself), or
    // builds a new one on Spaces › "Your Spaces" unless a request is pending. Without a
    // section the page and automation arguments are ignored.
    void show(std::optional<SettingsSection> section = std::nullopt,
              std::optional<SpaceSettingsPage> spacePage = std::nullopt,
              std::optional<WindowSettingsPage> windowPage = std::nullopt,
              std::optional<qint64> automationSpaceID = std::nullopt, qint64 automationSpaceIndex = 0,
              std::optional<WindowLayoutRequest> layoutRequest = std::nullopt);

    // The follow-up of the window's close: once per close, the clean-up 0.1 s later.
    void finishClosing();

    // The window shown last; none before the first show and after the close clean-up.
    QWidget* window() const { return window_; }
    SettingsView* view() const;
    bool isWindowVisible() const { return window_ && window_->isVisible(); }
    bool isClosing() const { return isClosing_; }

private:
    void bringToFront();

    platform::Platform& platform_;
    QPointer<QWidget> window_;
    bool isClosing_ = false;
};

}  // namespace wendlow
