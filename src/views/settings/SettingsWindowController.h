#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

namespace wendlow {

// Where the settings window should open. Every member is optional; with none the window
// opens without choosing a page.
struct SettingsShowOptions {
    std::optional<QString> section;     // a section's raw value ("Spaces", "Windows", …)
    std::optional<QString> spacePage;   // a Spaces page's raw value
    std::optional<QString> windowPage;  // a Windows page's raw value
    std::optional<qint64> automationSpaceID;
    qint64 automationSpaceIndex = 0;
    std::optional<QVariantMap> layoutRequest;
};

// The settings window's controller. This holds what the core calls; the window's pages
// come with the settings window itself.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    static SettingsWindowController& shared();
    explicit SettingsWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Opens the window, or brings an open one to the front, and activates the app.
    void show(const SettingsShowOptions& options = {});

    QWidget* window() const { return window_; }
    bool isWindowVisible() const { return window_ && window_->isVisible(); }
    const QList<SettingsShowOptions>& requests() const { return requests_; }

private:
    platform::Platform& platform_;
    QPointer<QWidget> window_;
    QList<SettingsShowOptions> requests_;
};

}  // namespace wendlow
