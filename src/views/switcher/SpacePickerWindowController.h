#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QStringList>

namespace wendlow {

// The quick-switcher panel's controller. This holds what the hotkey calls; the panel and
// its list come with the quick switcher itself.
class SpacePickerWindowController : public QObject {
    Q_OBJECT
public:
    static SpacePickerWindowController& shared();
    explicit SpacePickerWindowController(platform::Platform& platform, QObject* parent = nullptr);

    // Closes the panel when it is shown, else opens it on the display under the mouse.
    void toggle();
    bool isShown() const { return shown_; }
    // The UUID of the display the panel was last opened on.
    QString displayUUID() const { return displayUUID_; }
    const QStringList& calls() const { return calls_; }

private:
    platform::Platform& platform_;
    bool shown_ = false;
    QString displayUUID_;
    QStringList calls_;
};

}  // namespace wendlow
