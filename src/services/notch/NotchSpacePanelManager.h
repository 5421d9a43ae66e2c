#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// The notch panel and the top-bar panels. It follows the panel settings by itself (connected
// when it is created); the rest of the app reaches it only through the calls below. The panels
// themselves come with their own feature; the calls are virtual so a test can stand in a
// double that records them.
class NotchSpacePanelManager : public QObject {
    Q_OBJECT
public:
    static NotchSpacePanelManager& shared();
    explicit NotchSpacePanelManager(platform::Platform& platform, QObject* parent = nullptr);

    virtual void refreshPanelsIfNeeded();
    virtual void rebuildPanels();

private:
    platform::Platform& platform_;
};

// Watches for window drags toward the top of a screen.
class WindowDragMonitor : public QObject {
    Q_OBJECT
public:
    static WindowDragMonitor& shared();
    explicit WindowDragMonitor(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowDragMonitor() override;

    void start();
    bool isStarted() const { return timer_ != 0; }

private:
    void poll();
    platform::Platform& platform_;
    platform::Scheduler::TimerId timer_ = 0;
};

}  // namespace wendlow
