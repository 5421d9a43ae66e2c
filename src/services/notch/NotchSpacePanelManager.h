#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QStringList>

namespace wendlow {

// The notch panel and the top-bar panels. This holds the surface the core and the settings
// store call; the panels themselves come with their own feature.
class NotchSpacePanelManager : public QObject {
    Q_OBJECT
public:
    static NotchSpacePanelManager& shared();
    explicit NotchSpacePanelManager(platform::Platform& platform, QObject* parent = nullptr);

    void refreshPanelsIfNeeded();
    void rebuildPanels();
    const QStringList& calls() const { return calls_; }

private:
    platform::Platform& platform_;
    QStringList calls_;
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
