#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <memory>

namespace wendlow::platform {

// Keys of the loosely typed window list entries (the window server's own names).
namespace WindowKeys {
inline constexpr const char* Number = "kCGWindowNumber";
inline constexpr const char* OwnerPID = "kCGWindowOwnerPID";
inline constexpr const char* OwnerName = "kCGWindowOwnerName";
inline constexpr const char* Layer = "kCGWindowLayer";
inline constexpr const char* Bounds = "kCGWindowBounds";  // {"X","Y","Width","Height"}
inline constexpr const char* Name = "kCGWindowName";
inline constexpr const char* Alpha = "kCGWindowAlpha";
}  // namespace WindowKeys

// Window-list options (bit values as the window server defines them).
namespace WindowListOptions {
inline constexpr quint32 All = 0;
inline constexpr quint32 OnScreenOnly = 1;
inline constexpr quint32 ExcludeDesktopElements = 16;
}  // namespace WindowListOptions

// A tiny window of this app that the switcher binds to one Space. Making it key while its
// Space is not current makes the system move to that Space.
class AnchorWindow {
public:
    virtual ~AnchorWindow() = default;
    // The window server's number for it; 0 or less while it has none (before it is ordered).
    virtual qint64 windowNumber() const = 0;
    virtual void orderFront() = 0;
    virtual void makeKeyAndOrderFront() = 0;
    virtual void orderOut() = 0;
    virtual void close() = 0;
};

// The window server's Space and window calls. Answers are loosely typed, exactly as the
// window server gives them, so that callers apply their own rules to malformed data.
class WindowServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // An array of display dictionaries ("Display Identifier", "Spaces", "Current Space"),
    // or an invalid QVariant when the call gives nothing.
    virtual QVariant copyManagedDisplaySpaces() const = 0;
    // The Space IDs holding the given windows (mask 7 = every kind of Space), loosely
    // typed; invalid when the call gives nothing.
    virtual QVariant copySpacesForWindows(quint32 mask, const QList<qint64>& windowNumbers) const = 0;
    virtual void addWindowsToSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) = 0;
    virtual void removeWindowsFromSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) = 0;
    // Window dictionaries front to back (see WindowKeys), or an invalid QVariant.
    virtual QVariant copyWindowList(quint32 options) const = 0;
    // Creates an anchor window with the given content rectangle (not yet ordered).
    virtual std::unique_ptr<AnchorWindow> createAnchorWindow(const QRectF& contentRect) = 0;
};

}  // namespace wendlow::platform
