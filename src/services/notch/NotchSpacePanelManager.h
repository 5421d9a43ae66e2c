#pragma once

#include "platform/Platform.h"
#include "services/notch/WindowDragMonitor.h"

#include <QObject>

#include <memory>
#include <vector>

namespace wendlow {

// The notch panel as the panel manager drives it (the window itself is a view's).
class NotchPanelHandle {
public:
    virtual ~NotchPanelHandle() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
};

// One top-bar panel as the panel manager drives it.
class TopBarPanelHandle {
public:
    virtual ~TopBarPanelHandle() = default;
    virtual void positionWindow() = 0;
    virtual void cancelShrink() = 0;
    virtual void orderFrontRegardless() = 0;
    virtual void orderOut() = 0;
    virtual QWindow* window() = 0;
};

// Builds the panels; the app installs the views' factory, tests a recording one.
class NotchPanelFactory {
public:
    virtual ~NotchPanelFactory() = default;
    // The one notch panel, made on first use and kept.
    virtual NotchPanelHandle& notchPanel() = 0;
    virtual std::unique_ptr<TopBarPanelHandle> makeTopBarPanel(const platform::ScreenInfo& screen) = 0;
};

// Which strips exist: the notch panel when a screen has a camera notch, a top-bar panel for
// every other screen. It follows the panel settings and the screens by itself (connected when
// it is created); the calls are virtual so a test can stand in a double that records them.
class NotchSpacePanelManager : public QObject {
    Q_OBJECT
public:
    static NotchSpacePanelManager& shared();
    explicit NotchSpacePanelManager(platform::Platform& platform, QObject* parent = nullptr);
    ~NotchSpacePanelManager() override;

    virtual void refreshPanelsIfNeeded();
    virtual void rebuildPanels();

    // Installs the factory (not owned) and builds the panels with it.
    void setPanelFactory(NotchPanelFactory* factory);
    NotchPanelFactory* panelFactory() const { return factory_; }
    int topBarPanelCount() const { return int(topBarPanels_.size()); }

private:
    platform::Platform& platform_;
    NotchPanelFactory* factory_ = nullptr;
    std::vector<std::unique_ptr<TopBarPanelHandle>> topBarPanels_;
};

}  // namespace wendlow
