#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QSizeF>

#include <optional>

namespace wendlow {

// The first screen with a camera housing at its top (a top safe-area inset above 0), found
// afresh at every call; none on a desktop without one.
std::optional<platform::ScreenInfo> notchScreen(const platform::Platform& platform);

// The camera notch's size and whether the notch strip is open, shared by the notch panel
// and its strip.
class NotchSpaceViewModel : public QObject {
    Q_OBJECT
public:
    static NotchSpaceViewModel& shared();
    explicit NotchSpaceViewModel(platform::Platform& platform, QObject* parent = nullptr);

    static constexpr QSizeF defaultNotchSize{185, 32};

    QSizeF closedNotchSize() const { return closedNotchSize_; }
    bool isExpanded() const { return isExpanded_; }
    void setExpanded(bool value);
    bool hasNotch() const { return hasNotch_; }
    const std::optional<QString>& notchDisplayUUID() const { return notchDisplayUUID_; }

    // Re-reads the size, the notch screen and its display; leaves `isExpanded` alone.
    void refresh();

    // The notch's size on `screen` (none: no notch screen).
    static QSizeF notchSize(const std::optional<platform::ScreenInfo>& screen);

signals:
    void closedNotchSizeChanged();
    void isExpandedChanged();
    void hasNotchChanged();
    void notchDisplayUUIDChanged();

private:
    platform::Platform& platform_;
    QSizeF closedNotchSize_;
    bool isExpanded_ = false;
    bool hasNotch_ = false;
    std::optional<QString> notchDisplayUUID_;
};

}  // namespace wendlow
