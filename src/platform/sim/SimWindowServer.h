#pragma once

#include "platform/WindowServer.h"

#include <QHash>
#include <QRecursiveMutex>
#include <QSet>
#include <QVariantList>

#include <functional>

namespace wendlow::platform::sim {

// One window of the simulated desktop.
struct SimWindow {
    qint64 number = 0;
    qint64 pid = 0;
    int layer = 0;
    QRectF bounds;
    QString title;
    QString ownerName;
    QList<qint64> spaces;  // Spaces holding the window; empty means every Space (sticky)
    bool onScreen = true;
};

// The window server of the simulated desktop. The managed display spaces are kept raw, as
// seeded (malformed entries included); the Space operations act on the well-formed entries.
class SimWindowServer final : public WindowServer {
    Q_OBJECT
public:
    explicit SimWindowServer(QObject* parent = nullptr);

    QVariant copyManagedDisplaySpaces() const override;
    QVariant copySpacesForWindows(quint32 mask, const QList<qint64>& windowNumbers) const override;
    void addWindowsToSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) override;
    void removeWindowsFromSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) override;
    QVariant copyWindowList(quint32 options) const override;
    std::unique_ptr<AnchorWindow> createAnchorWindow(const QRectF& contentRect) override;

    // --- driving API (tests and the seed file) ---
    void setManagedDisplaySpaces(const QVariant& raw);  // kept exactly as given
    void setManagedDisplaySpacesUnavailable(bool unavailable);
    // Makes `spaceID` the current Space of the display listing it. False when no display
    // lists it. Raises spaceChanged (the workspace turns it into the active-Space signal).
    bool setCurrentSpace(qint64 spaceID);
    // The current Space of every well-formed display, in the window server's order.
    QList<qint64> currentSpaceIDs() const;
    // The display identifier listing `spaceID`, empty when none.
    QString displayOfSpace(qint64 spaceID) const;
    bool isFullscreenSpace(qint64 spaceID) const;
    // Appends a Space dictionary to the display with this identifier (or index).
    qint64 addSpace(int displayIndex, int type = 0, const QString& uuid = QString());
    bool removeSpace(qint64 spaceID);

    // Guards the window list and the Spaces: window control reads and changes them from the
    // window mover's thread. Every call here takes it; hold it around `window()` pointers.
    QRecursiveMutex& mutex() const { return mutex_; }
    qint64 addWindow(SimWindow window);  // assigns a number when it has none; front-most
    void removeWindow(qint64 number);
    SimWindow* window(qint64 number);
    const QList<SimWindow>& windows() const { return windows_; }
    // The app's own visible windows, front to back, listed in front of the others.
    void setOwnWindows(const QList<SimWindow>& windows);
    void bringToFront(qint64 number);
    void setOwnPid(qint64 pid) { ownPid_ = pid; }
    // When false, newly ordered anchor windows get no window number (as when the window
    // server refuses the window).
    void setAnchorWindowNumbersAvailable(bool available) { anchorNumbersAvailable_ = available; }
    // Anchor windows created so far that are still open, by number.
    QList<qint64> anchorWindowNumbers() const;
    // Called when one of this app's windows becomes key (the workspace activates the app).
    std::function<void(qint64 windowNumber)> onWindowMadeKey;

signals:
    void spaceChanged();

private:
    friend class SimAnchorWindow;
    qint64 orderAnchor(qint64 currentNumber, const QRectF& rect);
    void makeKey(qint64 number);
    void closeWindow(qint64 number);
    QVariantList displays() const;

    mutable QRecursiveMutex mutex_;
    QVariant raw_;
    bool unavailable_ = false;
    QList<SimWindow> windows_;  // front to back
    QList<SimWindow> ownWindows_;
    QSet<qint64> anchors_;
    qint64 nextWindowNumber_ = 9000;
    qint64 nextSpaceID_ = 1000;
    qint64 ownPid_ = 1;
    bool anchorNumbersAvailable_ = true;
};

}  // namespace wendlow::platform::sim
