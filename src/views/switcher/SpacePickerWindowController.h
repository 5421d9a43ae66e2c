#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// The quick-switcher panel's controller. This holds what the hotkey calls; the panel and
// its list come with the quick switcher itself. The call is virtual so a test can stand in a
// double that records it.
class SpacePickerWindowController : public QObject {
    Q_OBJECT
public:
    static SpacePickerWindowController& shared();
    explicit SpacePickerWindowController(platform::Platform& platform, QObject* parent = nullptr);

    // Closes the panel when it is shown, else opens it on the display under the mouse.
    virtual void toggle();
    bool isShown() const { return shown_; }
    // The UUID of the display the panel was last opened on.
    QString displayUUID() const { return displayUUID_; }

private:
    platform::Platform& platform_;
    bool shown_ = false;
    QString displayUUID_;
};

}  // namespace wendlow
