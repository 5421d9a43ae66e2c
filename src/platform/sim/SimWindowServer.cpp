/*
 * Simulates a window server in memory, keeping windows in a front-to-back list and displays with
 * their Spaces in one raw variant shaped like the system's own answer. Space changes copy that
 * variant, edit the copy and store it back whole, and the queries parse it again on each call.
 * Windows hold the IDs of the Spaces they are on, so visibility comes from comparing those IDs
 * with each display's current Space. Anchor windows are thin handles that put an ordinary window
 * into the same list. Methods lock the mutex and then call others that lock it too, so it has to
 * be recursive.
 */
#include "platform/sim/SimWindowServer.h"

#include "platform/LooseValue.h"

#include <QMutexLocker>
#include <QPointer>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace wendlow::platform::sim {

namespace {

// The Space ID of a Space dictionary ("ManagedSpaceID", else "id64"), 0 when it has none.
qint64 spaceIDOf(const QVariant& space) {
    const QVariantMap m = space.toMap();
    // An ID that can't be read as an integer falls through to "id64". Anything that is not a
    // dictionary becomes an empty map and so ends up as 0.
    if (const auto id = loose::integer(m.value("ManagedSpaceID"))) return *id;
    return loose::integer(m.value("id64")).value_or(0);
}

}  // namespace

// Has no window in the server until it is first ordered front; until then, and after close(), its
// number is 0.
class SimAnchorWindow final : public AnchorWindow {
public:
    SimAnchorWindow(SimWindowServer* server, QRectF rect) : server_(server), rect_(rect) {}
    ~SimAnchorWindow() override { close(); }
    qint64 windowNumber() const override { return number_; }
    void orderFront() override {
        // The server returns the same number while the window still exists and a new one if it has
        // gone, so the result must be stored each time.
        if (server_) number_ = server_->orderAnchor(number_, rect_);
    }
    void makeKeyAndOrderFront() override {
        orderFront();
        if (server_) server_->makeKey(number_);
    }
    void orderOut() override {
        if (server_ && number_ > 0)
            if (SimWindow* w = server_->window(number_)) w->onScreen = false;
    }
    void close() override {
        if (server_ && number_ > 0) server_->closeWindow(number_);
        // Resetting the number makes a second close, such as the destructor's after an explicit
        // one, do nothing, and lets a later orderFront() create a new window.
        number_ = 0;
    }

private:
    // Becomes null when the server is destroyed first, so an anchor that outlives it can still be
    // closed.
    QPointer<SimWindowServer> server_;
    QRectF rect_;
    qint64 number_ = 0;
};

SimWindowServer::SimWindowServer(QObject* parent) : WindowServer(parent) {}

// Takes no lock itself; the callers here hold it while they read.
QVariantList SimWindowServer::displays() const { return raw_.toList(); }

QVariant SimWindowServer::copyManagedDisplaySpaces() const {
    const QMutexLocker lock(&mutex_);
    // Only this answer is withheld: raw_ stays, so the other Space queries go on working.
    if (unavailable_) return {};
    return raw_;
}

QVariant SimWindowServer::copySpacesForWindows(quint32 /*mask*/, const QList<qint64>& windowNumbers) const {
    const QMutexLocker lock(&mutex_);
    QVariantList result;
    for (qint64 n : windowNumbers) {
        for (const SimWindow& w : windows_) {
            if (w.number != n) continue;
            // Gives the union over the windows asked for: windows on {1, 2} and {2, 3} give 1, 2,
            // 3. Unknown numbers add nothing.
            for (qint64 s : w.spaces)
                if (!result.contains(QVariant::fromValue(s))) result.append(QVariant::fromValue(s));
        }
    }
    return result;
}

void SimWindowServer::addWindowsToSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) {
    const QMutexLocker lock(&mutex_);
    for (SimWindow& w : windows_) {
        if (!windowNumbers.contains(w.number)) continue;
        for (qint64 s : spaceIDs)
            if (!w.spaces.contains(s)) w.spaces.append(s);
    }
}

void SimWindowServer::removeWindowsFromSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) {
    const QMutexLocker lock(&mutex_);
    for (SimWindow& w : windows_) {
        if (!windowNumbers.contains(w.number)) continue;
        // A window that loses its last Space has an empty list, which copyWindowList() takes as
        // visible on every Space.
        for (qint64 s : spaceIDs) w.spaces.removeAll(s);
    }
}

QVariant SimWindowServer::copyWindowList(quint32 options) const {
    const QMutexLocker lock(&mutex_);
    const QList<qint64> current = currentSpaceIDs();
    const bool onScreenOnly = options & WindowListOptions::OnScreenOnly;
    QVariantList list;
    // The own windows come first, so they are listed in front of all others.
    for (const SimWindow& w : ownWindows_ + windows_) {
        if (onScreenOnly) {
            if (!w.onScreen) continue;
            // On several displays several Spaces are current at once, and one match is enough:
            // with 1 and 5 current, a window on {3, 5} is listed and one on {3} is not.
            bool visible = w.spaces.isEmpty();
            for (qint64 s : w.spaces) visible = visible || current.contains(s);
            if (!visible) continue;
        }
        QVariantMap bounds{{"X", w.bounds.x()}, {"Y", w.bounds.y()}, {"Width", w.bounds.width()},
                           {"Height", w.bounds.height()}};
        list.append(QVariantMap{{WindowKeys::Number, w.number},
                                {WindowKeys::OwnerPID, w.pid},
                                {WindowKeys::OwnerName, w.ownerName},
                                {WindowKeys::Layer, w.layer},
                                {WindowKeys::Bounds, bounds},
                                {WindowKeys::Name, w.title},
                                {WindowKeys::Alpha, 1.0}});
    }
    return list;
}

void SimWindowServer::setOwnWindows(const QList<SimWindow>& windows) {
    const QMutexLocker lock(&mutex_);
    // Replaces the earlier set. These windows only appear in copyWindowList(); lookups by number,
    // reordering and Space changes don't reach them.
    ownWindows_ = windows;
}

std::unique_ptr<AnchorWindow> SimWindowServer::createAnchorWindow(const QRectF& contentRect) {
    return std::make_unique<SimAnchorWindow>(this, contentRect);
}

void SimWindowServer::setManagedDisplaySpaces(const QVariant& raw) {
    const QMutexLocker lock(&mutex_);
    raw_ = raw;
    // Keeps new IDs above every seeded one: Spaces 3 and 7 raise the next ID to at least 8. The
    // largest value is skipped because adding 1 to it would overflow.
    for (const QVariant& d : displays())
        for (const QVariant& s : d.toMap().value("Spaces").toList())
            if (spaceIDOf(s) < std::numeric_limits<qint64>::max()) nextSpaceID_ = std::max(nextSpaceID_, spaceIDOf(s) + 1);
}

void SimWindowServer::setManagedDisplaySpacesUnavailable(bool unavailable) {
    const QMutexLocker lock(&mutex_);
    unavailable_ = unavailable;
}

bool SimWindowServer::setCurrentSpace(qint64 spaceID) {
    const QMutexLocker lock(&mutex_);
    // 0 is what spaceIDOf() gives for a dictionary without an ID, so it would otherwise match such
    // an entry.
    if (spaceID == 0) return false;
    QVariantList list = displays();
    for (int i = 0; i < list.size(); ++i) {
        QVariantMap d = list[i].toMap();
        for (const QVariant& s : d.value("Spaces").toList()) {
            if (spaceIDOf(s) != spaceID) continue;
            // Must be read before the insert below, which overwrites the old value. Choosing the
            // Space that is already current succeeds without a signal.
            const bool changed = spaceIDOf(d.value("Current Space")) != spaceID;
            d.insert("Current Space", s);
            list[i] = d;
            raw_ = list;
            if (changed) emit spaceChanged();
            return true;
        }
    }
    return false;
}

QList<qint64> SimWindowServer::currentSpaceIDs() const {
    const QMutexLocker lock(&mutex_);
    QList<qint64> ids;
    for (const QVariant& d : displays()) {
        // A display without a readable current Space is left out, so positions in the result need
        // not match display indexes.
        const qint64 id = spaceIDOf(d.toMap().value("Current Space"));
        if (id != 0) ids.append(id);
    }
    return ids;
}

QString SimWindowServer::displayOfSpace(qint64 spaceID) const {
    const QMutexLocker lock(&mutex_);
    for (const QVariant& d : displays()) {
        const QVariantMap m = d.toMap();
        for (const QVariant& s : m.value("Spaces").toList())
            if (spaceIDOf(s) == spaceID) return m.value("Display Identifier").toString();
    }
    return {};
}

bool SimWindowServer::isFullscreenSpace(qint64 spaceID) const {
    const QMutexLocker lock(&mutex_);
    // A Space without a type reads as 0, and an unknown Space also gives false.
    for (const QVariant& d : displays())
        for (const QVariant& s : d.toMap().value("Spaces").toList())
            if (spaceIDOf(s) == spaceID) return s.toMap().value("type").toInt() == 4;
    return false;
}

qint64 SimWindowServer::addSpace(int displayIndex, int type, const QString& uuid) {
    const QMutexLocker lock(&mutex_);
    QVariantList list = displays();
    // Seeded IDs up to the largest but one leave no room for new ones.
    if (displayIndex < 0 || displayIndex >= list.size() || nextSpaceID_ == std::numeric_limits<qint64>::max()) return 0;
    QVariantMap d = list[displayIndex].toMap();
    QVariantList spaces = d.value("Spaces").toList();
    // The counter only grows, so the ID of a removed Space is not handed out again.
    const qint64 id = nextSpaceID_++;
    QVariantMap space{{"ManagedSpaceID", id}, {"id64", id}, {"type", type}};
    space.insert("uuid", uuid.isEmpty() ? QStringLiteral("SIM-SPACE-%1").arg(id) : uuid);
    // The new Space goes last on its display and does not become current.
    spaces.append(space);
    d.insert("Spaces", spaces);
    list[displayIndex] = d;
    raw_ = list;
    emit spaceChanged();
    return id;
}

bool SimWindowServer::removeSpace(qint64 spaceID) {
    const QMutexLocker lock(&mutex_);
    QVariantList list = displays();
    for (int i = 0; i < list.size(); ++i) {
        QVariantMap d = list[i].toMap();
        QVariantList spaces = d.value("Spaces").toList();
        for (int k = 0; k < spaces.size(); ++k) {
            if (spaceIDOf(spaces[k]) != spaceID) continue;
            spaces.removeAt(k);
            d.insert("Spaces", spaces);
            // The left neighbour takes over, or the new first Space if the first was removed: from
            // A, B, C, removing C selects B, and removing A also selects B.
            if (spaceIDOf(d.value("Current Space")) == spaceID && !spaces.isEmpty())
                d.insert("Current Space", spaces.value(std::max(0, k - 1)));
            list[i] = d;
            raw_ = list;
            // Windows must drop the ID too, or they would stay tied to a Space that no display
            // has.
            for (SimWindow& w : windows_) w.spaces.removeAll(spaceID);
            emit spaceChanged();
            return true;
        }
    }
    return false;
}

qint64 SimWindowServer::addWindow(SimWindow window) {
    const QMutexLocker lock(&mutex_);
    // A number of 0 or less asks for the next free one. A given number pushes the counter past it,
    // so after 40 the next is at least 41.
    if (window.number <= 0) window.number = nextWindowNumber_++;
    else if (window.number < std::numeric_limits<qint64>::max())
        nextWindowNumber_ = std::max(nextWindowNumber_, window.number + 1);
    // Index 0 is the front.
    windows_.prepend(window);
    return window.number;
}

void SimWindowServer::removeWindow(qint64 number) {
    const QMutexLocker lock(&mutex_);
    windows_.removeIf([number](const SimWindow& w) { return w.number == number; });
}

// The pointer leads into windows_, so it must not be kept across calls that add, remove or reorder
// windows.
SimWindow* SimWindowServer::window(qint64 number) {
    const QMutexLocker lock(&mutex_);
    for (SimWindow& w : windows_)
        if (w.number == number) return &w;
    return nullptr;
}

void SimWindowServer::bringToFront(qint64 number) {
    const QMutexLocker lock(&mutex_);
    for (int i = 0; i < windows_.size(); ++i) {
        if (windows_[i].number == number) {
            // The others keep their order: bringing 7 forward in 5, 6, 7 gives 7, 5, 6.
            windows_.move(i, 0);
            return;
        }
    }
}

QList<qint64> SimWindowServer::anchorWindowNumbers() const {
    const QMutexLocker lock(&mutex_);
    // The order is unspecified and says nothing about stacking.
    return anchors_.values();
}

qint64 SimWindowServer::orderAnchor(qint64 currentNumber, const QRectF& rect) {
    const QMutexLocker lock(&mutex_);
    if (currentNumber > 0 && window(currentNumber)) {
        window(currentNumber)->onScreen = true;
        bringToFront(currentNumber);
        return currentNumber;
    }
    // The anchor then keeps number 0 and asks again the next time it is ordered front.
    if (!anchorNumbersAvailable_) return 0;
    // A new window appears on the current Space of the first display, like the real one.
    SimWindow w;
    w.pid = ownPid_;
    w.layer = 0;
    w.bounds = rect;
    w.title = QStringLiteral("anchor");
    const QList<qint64> current = currentSpaceIDs();
    if (!current.isEmpty()) w.spaces = {current.first()};
    const qint64 n = addWindow(w);
    anchors_.insert(n);
    return n;
}

void SimWindowServer::makeKey(qint64 number) {
    const QMutexLocker lock(&mutex_);
    SimWindow* w = window(number);
    // Also ends the call for an anchor that got no number, since addWindow() never stores a window
    // as 0.
    if (!w) return;
    bringToFront(number);
    // Focusing a window on a Space that is not current moves its display to that Space.
    const QList<qint64> current = currentSpaceIDs();
    bool onCurrent = w->spaces.isEmpty();
    for (qint64 s : w->spaces) onCurrent = onCurrent || current.contains(s);
    if (!onCurrent && !w->spaces.isEmpty()) setCurrentSpace(w->spaces.first());
    // Runs last and with the lock held, so the callback may call back into the server on this
    // thread, while other threads wait until it returns.
    if (onWindowMadeKey) onWindowMadeKey(number);
}

void SimWindowServer::closeWindow(qint64 number) {
    const QMutexLocker lock(&mutex_);
    // Has no effect for a number that is not an anchor's, so ordinary windows can be closed here
    // as well.
    anchors_.remove(number);
    removeWindow(number);
}

}  // namespace wendlow::platform::sim

#include "moc_SimWindowServer.cpp"
