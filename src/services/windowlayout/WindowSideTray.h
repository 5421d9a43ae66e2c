#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// The side tray of window thumbnails beside the open grid. The tiling manager opens,
// finishes and recovers it; the tray itself comes with its own feature, so until then these
// calls only keep its state. They are virtual so a test can record them.
class WindowSideTray : public QObject {
    Q_OBJECT
public:
    static WindowSideTray& shared();
    explicit WindowSideTray(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowSideTray() override = default;

    // True while the tray is shown.
    bool active() const { return active_; }
    // Opens the tray on the screen under the mouse; ignored while one is shown.
    virtual void begin();
    // Closes a shown tray; with `expand`, the windows placed from it spread into their cells.
    virtual void finish(bool expand);
    // Called once at the tiling manager's start: brings back windows an interrupted tray hid.
    virtual void recoverFromJournal();

signals:
    void activeChanged();

protected:
    void setActive(bool active);
    platform::Platform& platform_;

private:
    bool active_ = false;
};

}  // namespace wendlow
