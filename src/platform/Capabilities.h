#pragma once

#include <QObject>
#include <QString>

namespace wendlow::platform {

// What this desktop offers. Each backend fills the values and re-reads them when asked (a
// window manager, tray host or compositor may start later); `changed` follows any change.
struct CapabilityValues {
    bool canMoveOtherWindows = false;     // other apps' windows can be moved, resized, closed
    QString cannotMoveOtherWindowsReason; // why not, in words; empty when they can
    bool needsPermissionPrompt = false;   // the user must grant window control first
    bool canCaptureWindows = false;       // pictures of other windows can be taken
    bool hasTray = false;                 // a status area hosts our icon
    bool hasCompositor = false;           // translucent windows are composited
    bool hasDesktopOverview = false;      // the desktop has an overview of its Spaces to label
    bool reordersSpaces = false;          // the desktop reorders Spaces by most recent use
    bool hasSwitchAnimation = false;      // a Space switch is animated
    bool hasShortcuts = false;            // the user's Shortcuts can be listed and run
    bool operator==(const CapabilityValues&) const = default;
};

class Capabilities : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const CapabilityValues& values() const { return values_; }
    bool canMoveOtherWindows() const { return values_.canMoveOtherWindows; }
    QString cannotMoveOtherWindowsReason() const { return values_.cannotMoveOtherWindowsReason; }
    bool needsPermissionPrompt() const { return values_.needsPermissionPrompt; }
    bool canCaptureWindows() const { return values_.canCaptureWindows; }
    bool hasTray() const { return values_.hasTray; }
    bool hasCompositor() const { return values_.hasCompositor; }
    bool hasDesktopOverview() const { return values_.hasDesktopOverview; }
    bool reordersSpaces() const { return values_.reordersSpaces; }
    bool hasSwitchAnimation() const { return values_.hasSwitchAnimation; }
    bool hasShortcuts() const { return values_.hasShortcuts; }

    // Reads the desktop again; raises `changed` when anything differs.
    virtual void refresh() {}

signals:
    void changed();

protected:
    // Stores new values; raises `changed` when they differ from the old ones.
    void setValues(const CapabilityValues& values);

private:
    CapabilityValues values_;
};

}  // namespace wendlow::platform
