/*
 * Turns the window server's loosely typed list of displays and Spaces into a numbered, sorted
 * snapshot and publishes it when it differs from the last one. Announcements or a poll lead to
 * updateCurrentSpace, which compares a fresh snapshot with the lastKnown fields, updates those at
 * once and posts publish, which sets the public values, emits the signals and calls
 * onSpaceDidChange. What was last read and what was last published are therefore separate states,
 * and the second lags behind. Screens are matched to displays through the published state, even
 * while a new snapshot is being built.
 */
#include "services/core/SpaceTracker.h"

#include "platform/LooseValue.h"
#include "services/core/TextCharacters.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"

#include <QHash>
#include <QVariantHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceTracker)

namespace {

const QString kDisplayIdentifier = QStringLiteral("Display Identifier");
const QString kSpaces = QStringLiteral("Spaces");
const QString kCurrentSpace = QStringLiteral("Current Space");
const QString kManagedSpaceID = QStringLiteral("ManagedSpaceID");
const QString kID64 = QStringLiteral("id64");
const QString kType = QStringLiteral("type");
const QString kUUID = QStringLiteral("uuid");
const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kOwnerPID = QString::fromLatin1(platform::WindowKeys::OwnerPID);
const QString kLayer = QString::fromLatin1(platform::WindowKeys::Layer);
const QString kBounds = QString::fromLatin1(platform::WindowKeys::Bounds);

// The type value treated as a full-screen Space. 0 or a missing type is an ordinary Space, and
// Spaces of other types are left out of the snapshot.
constexpr qint64 kFullscreenType = 4;
// Used only where the workspace does not announce every Space change.
constexpr std::chrono::milliseconds kPollInterval{500};

// The value stored under `key`, by reference (an invalid value when absent), so that the
// pointers below stay valid as long as the dictionary lives.
const QVariant& field(const QVariantMap& map, const QString& key) {
    // Static because a reference to it is returned.
    static const QVariant kAbsent;
    const auto it = map.constFind(key);
    return it == map.cend() ? kAbsent : it.value();
}

// The dictionary inside `v` without copying it; a hash is converted into `storage`.
const QVariantMap* mapOf(const QVariant& v, QVariantMap& storage) {
    const QMetaType type = v.metaType();
    if (type == QMetaType::fromType<QVariantMap>()) return static_cast<const QVariantMap*>(v.constData());
    if (type == QMetaType::fromType<QVariantHash>()) {
        const QVariantHash& hash = *static_cast<const QVariantHash*>(v.constData());
        // The caller owns the storage so that one object can serve a whole loop. The returned
        // pointer is good only until the next conversion into the same storage.
        storage = QVariantMap();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) storage.insert(it.key(), it.value());
        return &storage;
    }
    return nullptr;
}

// Points into `v` without converting or copying, so `v` must outlive the result.
const QVariantList* listOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QVariantList>()) return static_cast<const QVariantList*>(v.constData());
    return nullptr;
}

// True when `v` is an array whose every element is a dictionary.
const QVariantList* listOfDictionaries(const QVariant& v) {
    const QVariantList* list = listOf(v);
    if (!list) return nullptr;
    for (const QVariant& e : *list) {
        const QMetaType type = e.metaType();
        // One wrong element rejects the whole list. The loop over Spaces relies on this when it
        // dereferences mapOf(entry) without a test.
        if (type != QMetaType::fromType<QVariantMap>() && type != QMetaType::fromType<QVariantHash>()) return nullptr;
    }
    return list;
}

std::optional<QString> stringOf(const QVariant& v) { return platform::loose::string(v); }

// A finite number of any numeric kind as a double; 0 for anything else (window bounds).
double numberOr0(const QVariant& v) {
    const double d = platform::loose::number(v).value_or(0.0);
    return std::isfinite(d) ? d : 0.0;
}

// Upper case with every "-" removed: display identifiers and UUID strings compare this way.
QString normalized(const QString& s) {
    // For example "ab12-cd" becomes "AB12CD".
    QString out = s.toUpper();
    out.remove(QLatin1Char('-'));
    return out;
}

// The identifier matches the screen's UUID when either contains the other. An empty
// identifier is contained in everything, so it matches nothing.
bool matches(const QString& normalizedID, const QString& normalizedScreen) {
    if (normalizedID.isEmpty() || normalizedScreen.isEmpty()) return false;
    return normalizedID == normalizedScreen || normalizedID.contains(normalizedScreen) ||
           normalizedScreen.contains(normalizedID);
}

// Compares by value, because the caller's ScreenInfo may be a copy taken from an earlier list.
bool sameScreen(const platform::ScreenInfo& a, const platform::ScreenInfo& b) {
    return a.displayNumber == b.displayNumber && a.uuid == b.uuid && a.frame == b.frame && a.name == b.name;
}


}  // namespace

// Reads at once, but the result is published by a posted step, so the getters still show their
// initial values when the constructor returns. The scheduler must already be set.
SpaceTracker::SpaceTracker(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {
    updateCurrentSpace();
}

SpaceTracker::~SpaceTracker() {
    // 0 means that no poll timer is running.
    if (pollTimer_ != 0 && platform_.scheduler) platform_.scheduler->cancel(pollTimer_);
}

// ManagedSpaceID wins; id64 is used when the first key is missing or is not an integer.
// SpaceSwitcher reads its IDs through this method too, so both classes name a Space alike.
std::optional<qint64> SpaceTracker::spaceIDOf(const QVariantMap& space) {
    auto it = space.constFind(kManagedSpaceID);
    if (it != space.cend())
        if (auto id = platform::loose::integer(it.value())) return id;
    it = space.constFind(kID64);
    if (it != space.cend()) return platform::loose::integer(it.value());
    return std::nullopt;
}

QString SpaceTracker::formatIDList(const QList<qint64>& ids) {
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0) out += QStringLiteral(", ");
        out += QString::number(ids[i]);
    }
    out += QLatin1Char(']');
    return out;
}

// --- lifecycle ---

void SpaceTracker::startTracking() {
    // A second call must not connect the observers or start the timer again, since only one of
    // each is remembered for stopTracking.
    if (isTracking_) return;
    isTracking_ = true;
    emit isTrackingChanged();
    if (platform_.workspace)
        workspaceObserver_ = connect(platform_.workspace, &platform::Workspace::activeSpaceDidChange, this,
                                     [this] { updateCurrentSpace(); });
    if (platform_.workspace && platform_.workspace->reportsEverySpaceChange()) {
        // Every change is announced: waking twice a second to look would find nothing. The
        // display identifiers follow the screens, so their changes are read too.
        if (platform_.screens)
            screensObserver_ = connect(platform_.screens, &platform::Screens::screensChanged, this,
                                       [this] { updateCurrentSpace(); });
    } else {
        pollTimer_ = platform_.scheduler->every(kPollInterval, [this] { pollTick(); }, this);
    }
    // Done after the observers or the timer are in place, so that a change since the last read is
    // picked up without a gap.
    updateCurrentSpace();
    // These show what is published at this moment, not the read just made.
    WLOG(QStringLiteral("[SpaceTracker] Started tracking. Current space index: %1, id: %2")
             .arg(currentSpaceIndex_)
             .arg(currentSpaceID_));
    QList<qint64> ids;
    ids.reserve(allSpaces_.size());
    for (const SpaceInfo& s : allSpaces_) ids.append(s.id);
    WLOG(QStringLiteral("[SpaceTracker] All space IDs: ") + formatIDList(ids));
}

// Undoes startTracking but keeps the lastKnown fields, so the first read after a restart is
// compared with the last one before the stop. A publish already posted is not withdrawn here.
void SpaceTracker::stopTracking() {
    if (!isTracking_) return;
    isTracking_ = false;
    emit isTrackingChanged();
    // Whichever observer was never connected holds an empty connection, and disconnecting that
    // does nothing.
    disconnect(workspaceObserver_);
    workspaceObserver_ = {};
    disconnect(screensObserver_);
    screensObserver_ = {};
    if (pollTimer_ != 0) platform_.scheduler->cancel(pollTimer_);
    pollTimer_ = 0;
    WLOG(QStringLiteral("[SpaceTracker] Stopped tracking"));
}

// --- change detection ---

std::optional<qint64> SpaceTracker::lookup(const QList<DisplayCurrent>& map, const QList<DisplayInfo>& displays,
                                           qsizetype displayPosition) {
    const QString& id = displays[displayPosition].id;
    // A display can be named twice in one read, so entries are paired by occurrence. With displays
    // A, B, A and position 2, one earlier A is counted, and the second A in the map is the one
    // returned.
    qsizetype occurrence = 0;
    for (qsizetype i = 0; i < displayPosition; ++i)
        if (displays[i].id == id) ++occurrence;
    for (const DisplayCurrent& entry : map) {
        if (entry.id != id) continue;
        if (occurrence == 0) return entry.currentSpaceID;
        --occurrence;
    }
    // No entry differs from every current Space, so a newly attached display counts as a change.
    return std::nullopt;
}

void SpaceTracker::pollTick() {
    const SpaceInfoResult r = spaceSnapshot();
    // An empty list of known displays means nothing has been recorded yet, which must not pass for
    // unchanged.
    bool unchanged = r.currentID == lastKnownSpaceID_ && r.spaceIDs == lastKnownSpaceIDs_ &&
                     !lastKnownDisplayCurrentSpaces_.isEmpty();
    for (qsizetype i = 0; unchanged && i < r.displayInfos.size(); ++i)
        unchanged = lookup(lastKnownDisplayCurrentSpaces_, r.displayInfos, i) == r.displayInfos[i].currentSpaceID;
    if (unchanged) return;
    // Takes its own, newer snapshot and applies the rule for reads taken mid-change, which this
    // tick does not test.
    updateCurrentSpace();
}

void SpaceTracker::updateCurrentSpace() {
    const SpaceInfoResult r = spaceSnapshot();
    // Once a desktop is known, a read with a display caught between two steps of a change is
    // not published: it would name a Space that never existed (the fallback's 0). The change's
    // last step is announced, or found by the next poll.
    if (r.midChange && lastKnownSpaceID_ != 0) {
        // Logs only the first of a run of such reads; the flag is cleared by the next read that
        // gets past this test.
        if (!std::exchange(passingOverMidChange_, true))
            WLOG(QStringLiteral("[SpaceTracker] Passed over a read taken mid-change: a display lists its Spaces without a current one"));
        // The lastKnown fields stay as they were, so the next complete read is still compared with
        // the last good one.
        return;
    }
    passingOverMidChange_ = false;

    // Position of the first display whose current Space differs from the last read, or −1. It
    // decides whether there is anything to publish and is named in the log line.
    qsizetype changedDisplay = -1;
    for (qsizetype i = 0; i < r.displayInfos.size(); ++i) {
        if (lookup(lastKnownDisplayCurrentSpaces_, r.displayInfos, i) != r.displayInfos[i].currentSpaceID) {
            changedDisplay = i;
            break;
        }
    }
    // Several announcements of one change end here after the first, without a second publish.
    if (changedDisplay < 0 && r.currentID == lastKnownSpaceID_ && r.spaceIDs == lastKnownSpaceIDs_) return;

    // Kept before the fields are overwritten; working out the reported change below needs the old
    // values.
    const qint64 previousSpaceID = lastKnownSpaceID_;
    const QList<DisplayCurrent> previousDisplays = lastKnownDisplayCurrentSpaces_;
    // Updated here and not in publish, so that another read arriving before the posted step runs
    // does not post the same change again.
    lastKnownSpaceID_ = r.currentID;
    lastKnownSpaceIDs_ = r.spaceIDs;
    lastKnownDisplayCurrentSpaces_.clear();
    lastKnownDisplayCurrentSpaces_.reserve(r.displayInfos.size());
    for (const DisplayInfo& d : r.displayInfos) lastKnownDisplayCurrentSpaces_.append({d.id, d.currentSpaceID});

    QList<SpaceInfo> spaces = r.spaceInfos;
    if (spaces.isEmpty()) {
        for (qsizetype i = 0; i < r.spaceIDs.size(); ++i)
            spaces.append({r.spaceIDs[i], QStringLiteral("main"), 1, int(i + 1), false, std::nullopt, std::nullopt});
    }

    // The display the user is taken to be looking at: the one under the mouse, or else the one
    // that holds the snapshot's current Space.
    const QString focus = displayUUIDUnderMouse().value_or(r.currentDisplayUUID);
    std::optional<std::pair<std::optional<qint64>, qint64>> change;
    std::optional<qint64> previousOfFocus;
    for (const DisplayCurrent& entry : previousDisplays) {
        if (entry.id == focus) {
            previousOfFocus = entry.currentSpaceID;
            break;
        }
    }
    const DisplayInfo* focusNow = nullptr;
    for (const DisplayInfo& d : r.displayInfos) {
        if (d.id == focus) {
            focusNow = &d;
            break;
        }
    }
    // 0 is the ID of the fallback layout, so it is reported as no previous Space.
    auto asPrevious = [](qint64 id) { return id == 0 ? std::nullopt : std::optional<qint64>(id); };
    // The focused display comes first. If A stays on 3 while B goes from 7 to 8 with the mouse on
    // B, the change is 7 to 8 even though the overall current Space is still 3. Without a change
    // on the focused display, a change of the overall Space is reported; if that is unchanged too,
    // publish runs without the callback.
    if (previousOfFocus && focusNow && focusNow->currentSpaceID != *previousOfFocus)
        change = std::make_pair(asPrevious(*previousOfFocus), focusNow->currentSpaceID);
    else if (r.currentID != previousSpaceID)
        change = std::make_pair(asPrevious(previousSpaceID), r.currentID);

    // The data is captured by value because the step runs after this call's locals are gone.
    // Listeners thus never run in the middle of a read.
    platform_.scheduler->post([this, r, spaces, change] { publish(r, spaces, change); }, this);

    QString updated = QStringLiteral("[SpaceTracker] Updated: space %1 (id: %2), total %3")
                          .arg(r.currentIndex)
                          .arg(r.currentID)
                          .arg(r.spaceIDs.size());
    if (r.displayInfos.size() >= 2) updated += QStringLiteral(", displays: %1").arg(r.displayInfos.size());
    updated += QStringLiteral(", spaceChanged=") + boolText(r.currentID != previousSpaceID);
    if (changedDisplay >= 0) {
        const DisplayInfo& d = r.displayInfos[changedDisplay];
        // One pass: a "%" in the identifier is text, not a place for the next value.
        updated += QStringLiteral(", displaySpaceChanged=%1:%2").arg(d.id, QString::number(d.currentSpaceID));
    }
    WLOG(updated);

    QStringList entries;
    entries.reserve(spaces.size());
    for (const SpaceInfo& s : spaces) {
        // A second ordinary Space on its display, with ID 5 and a uuid starting 1A2B3C4D, reads
        // "5@1A2B3C4D:2 D". A full-screen one ends in " FS:" and its app, or "?" when the app is
        // not known.
        QString e = QString::number(s.id) + QLatin1Char('@') + (s.uuid ? firstCharacters(*s.uuid, 8) : QStringLiteral("nouuid")) +
                    QLatin1Char(':') + QString::number(s.indexOnDisplay);
        e += s.isFullscreen ? QStringLiteral(" FS:") + s.fullscreenAppBundleID.value_or(QStringLiteral("?"))
                            : QStringLiteral(" D");
        entries.append(e);
    }
    WLOG(QStringLiteral("[SpaceTracker] LIST ") + entries.join(QStringLiteral(" | ")));
}

// A handler of an early signal still sees the old values of the fields assigned later. Code that
// needs the whole new state should use the last signal or the callback, which runs after all of
// them.
void SpaceTracker::publish(const SpaceInfoResult& r, const QList<SpaceInfo>& spaces,
                           std::optional<std::pair<std::optional<qint64>, qint64>> change) {
    // Every assignment notifies, also when the value is unchanged; the order is fixed.
    currentSpaceIndex_ = r.currentIndex;
    emit currentSpaceIndexChanged();
    currentSpaceID_ = r.currentID;
    emit currentSpaceIDChanged();
    allSpaces_ = spaces;
    emit allSpacesChanged();
    setAllDisplays(r.displayInfos, r.serverOrder);
    emit allDisplaysChanged();
    currentDisplayUUID_ = r.currentDisplayUUID;
    emit currentDisplayUUIDChanged();
    // A publish without a reported change leaves changeUnheard_ alone, so an earlier change that
    // nobody heard can still be delivered.
    if (!change) return;
    changeUnheard_ = !onSpaceDidChange;
    if (onSpaceDidChange) {
        // A copy: the callback may replace itself.
        const SpaceChangeCallback callback = onSpaceDidChange;
        callback(change->first, change->second);
    }
}

// Lets a callback installed late learn of a change that was published without one. Only the Space
// current now is passed, with no previous one, however many changes were missed.
void SpaceTracker::reportUnheardChange() {
    if (!changeUnheard_ || !onSpaceDidChange || currentSpaceID_ == 0) return;
    // Cleared before the call, so that a callback which calls back into this method is not told
    // twice.
    changeUnheard_ = false;
    const SpaceChangeCallback callback = onSpaceDidChange;
    callback(std::nullopt, currentSpaceID_);
}

void SpaceTracker::setAllDisplays(const QList<DisplayInfo>& displays, const QStringList& serverOrder) {
    allDisplays_ = displays;
    allDisplaysServerOrder_ = serverOrder;
    // Runs parallel to allDisplays_: resolveScreen uses one index for both lists, so they must be
    // replaced together.
    allDisplaysNormalized_.clear();
    allDisplaysNormalized_.reserve(displays.size());
    for (const DisplayInfo& d : displays) allDisplaysNormalized_.append(normalized(d.id));
}

// --- reading ---

SpaceTracker::SpaceInfoResult SpaceTracker::fallbackLayout() {
    // One display named "main" with a single Space of ID 0. Elsewhere that 0 means that no real
    // Space is known, which is why updateCurrentSpace and reportUnheardChange test for it.
    SpaceInfoResult r;
    r.currentIndex = 1;
    r.currentID = 0;
    r.spaceIDs = {0};
    r.displayInfos = {DisplayInfo{QStringLiteral("main"), 1, 0, {0}}};
    r.spaceInfos = {SpaceInfo{0, QStringLiteral("main"), 1, 1, false, std::nullopt, std::nullopt}};
    r.currentDisplayUUID = QStringLiteral("main");
    r.serverOrder = {QStringLiteral("main")};
    return r;
}

// Gives a usable layout in every case, so its callers need no failure path.
SpaceTracker::SpaceInfoResult SpaceTracker::spaceSnapshot() {
    if (std::optional<SpaceInfoResult> r = getSpaceInfoFromPrivateAPI()) return std::move(*r);
    return fallbackLayout();
}

// Collects displays and Spaces in the window server's order, then numbers and sorts them from left
// to right. Returns none when the answer is not a list of dictionaries, or when it holds no usable
// Space and no display was caught mid-change.
std::optional<SpaceTracker::SpaceInfoResult> SpaceTracker::getSpaceInfoFromPrivateAPI() {
    const QVariant raw = platform_.windowServer ? platform_.windowServer->copyManagedDisplaySpaces() : QVariant();
    const QVariantList* displays = listOfDictionaries(raw);
    if (!displays) {
        WLOG(QStringLiteral("[SpaceTracker] Failed to get managed display spaces"));
        return std::nullopt;
    }

    SpaceInfoResult r;
    // The window-server position of each Space's display, so that a display named twice
    // in one read still gets its own Spaces renumbered.
    QList<int> spaceDisplayPosition;
    // Runs parallel to r.displayInfos while that is still in server order. Skipped displays leave
    // gaps in the numbers.
    QList<int> displayPosition;
    struct Note {
        bool fullscreen = false;
        std::optional<QString> uuid;
    };
    QHash<qint64, Note> notes;
    QList<qint64> ids;
    // Three separate objects, because the pointers to a display, its current Space and one of its
    // Spaces are in use at the same time.
    QVariantMap displayStorage, currentStorage, spaceStorage;
    bool midChange = false;

    for (qsizetype j = 0; j < displays->size(); ++j) {
        const QVariantMap* display = mapOf(displays->at(j), displayStorage);
        if (!display || display->isEmpty()) continue;
        const QVariantList* spaces = listOfDictionaries(field(*display, kSpaces));
        if (!spaces) continue;
        const QVariantMap* current = mapOf(field(*display, kCurrentSpace), currentStorage);
        const std::optional<qint64> currentID = current ? spaceIDOf(*current) : std::nullopt;
        if (!currentID) {
            // Spaces without a current one mark the read as taken mid-change. A display with an
            // empty list is merely skipped.
            midChange = midChange || !spaces->isEmpty();
            continue;
        }
        std::optional<QString> named = stringOf(field(*display, kDisplayIdentifier));
        // A display without a name gets one from its position, "display-0" for the first in the
        // list.
        const QString identifier = named ? std::move(*named) : QStringLiteral("display-%1").arg(j);

        ids.clear();
        notes.clear();
        for (const QVariant& entry : *spaces) {
            const QVariantMap* space = mapOf(entry, spaceStorage);
            const std::optional<qint64> type = platform::loose::integer(field(*space, kType));
            if (type && *type != 0 && *type != kFullscreenType) continue;
            const std::optional<qint64> id = spaceIDOf(*space);
            if (!id) continue;
            ids.append(*id);
            notes.insert(*id, Note{type.value_or(0) == kFullscreenType, stringOf(field(*space, kUUID))});
        }

        // Provisional: it counts in the server's order and is replaced once the displays are
        // sorted.
        const int displayIndex = int(j + 1);
        r.displayInfos.append(DisplayInfo{identifier, displayIndex, *currentID, ids});
        r.serverOrder.append(identifier);
        displayPosition.append(displayIndex);

        for (qsizetype k = 0; k < ids.size(); ++k) {
            const qint64 id = ids[k];
            // Always found, because each ID was appended together with its note. If an ID is
            // repeated on a display, the last entry's note serves both.
            const Note& note = *notes.constFind(id);
            const bool isCurrent = id == *currentID;
            std::optional<QString> bundleID;
            if (note.fullscreen) {
                // Asked only for the current Space, because the search sees on-screen windows
                // only. The full-screen Spaces out of view get no app.
                if (isCurrent) bundleID = fullscreenAppBundleID(screenFrame(identifier));
                WLOG(QStringLiteral("[SpaceTracker] FS space id=%1 disp=%2 idx=%3 current=%4 app=%5")
                         .arg(QString::number(id), firstCharacters(identifier, 8), QString::number(k + 1),
                              boolText(isCurrent), bundleID.value_or(QStringLiteral("nil"))));
            }
            r.spaceInfos.append(
                SpaceInfo{id, identifier, displayIndex, int(k + 1), note.fullscreen, bundleID, note.uuid});
            spaceDisplayPosition.append(displayIndex);
            // The first display in the server's order with a usable current Space sets the overall
            // one, and 0 means none found yet. The later sort does not change this choice, and the
            // index counts within that display.
            if (isCurrent && id != 0 && r.currentID == 0) {
                r.currentID = id;
                r.currentIndex = int(k + 1);
                r.currentDisplayUUID = identifier;
            }
        }
    }
    r.midChange = midChange;
    if (r.spaceInfos.isEmpty()) {
        if (!midChange) return std::nullopt;
        // The flag lets updateCurrentSpace pass over this layout when it already knows a desktop;
        // before that, the fallback is published.
        SpaceInfoResult fallback = fallbackLayout();
        fallback.midChange = true;
        return fallback;
    }

    // Order the displays by the left edge of their screens, resolved against the displays
    // published so far; equal values keep the window server's order.
    const QList<ScreenPosition> positions = screenPositions();
    // Pairs each display's sort key with its place in the server's order. A display at left edge
    // −1440 comes before one at 0. One that no screen resolves to uses its server index as the
    // key, so on the first read, with nothing published to match against, the server's order
    // stands.
    QList<std::pair<qint64, qsizetype>> keys;
    keys.reserve(r.displayInfos.size());
    for (qsizetype i = 0; i < r.displayInfos.size(); ++i)
        keys.append({screenMinX(r.displayInfos[i].id, positions).value_or(r.displayInfos[i].displayIndex), i});
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<DisplayInfo> sorted;
    sorted.reserve(keys.size());
    QHash<int, int> newIndexByPosition;  // window-server display index -> index in display order
    for (qsizetype i = 0; i < keys.size(); ++i) {
        DisplayInfo d = r.displayInfos[keys[i].second];
        // If the server lists B then A and A lies to the left, this maps 2 to 1 and 1 to 2. The
        // Spaces are renumbered through it by position, as a name may occur twice.
        newIndexByPosition.insert(displayPosition[keys[i].second], int(i + 1));
        d.displayIndex = int(i + 1);
        sorted.append(std::move(d));
    }
    r.displayInfos = std::move(sorted);

    for (qsizetype i = 0; i < r.spaceInfos.size(); ++i)
        r.spaceInfos[i].displayIndex = newIndexByPosition.value(spaceDisplayPosition[i], 1);
    const auto byPosition = [](const SpaceInfo& a, const SpaceInfo& b) {
        if (a.displayIndex != b.displayIndex) return a.displayIndex < b.displayIndex;
        return a.indexOnDisplay < b.indexOnDisplay;
    };
    // Usually the screens are in the window server's order already: no moves then.
    if (!std::is_sorted(r.spaceInfos.cbegin(), r.spaceInfos.cend(), byPosition))
        std::stable_sort(r.spaceInfos.begin(), r.spaceInfos.end(), byPosition);
    // Built after the sort, so rearranging displays changes this list and updateCurrentSpace
    // notices.
    r.spaceIDs.clear();
    r.spaceIDs.reserve(r.spaceInfos.size());
    for (const SpaceInfo& s : r.spaceInfos) r.spaceIDs.append(s.id);
    return r;
}

// --- screens and displays ---

std::optional<QString> SpaceTracker::resolveScreen(const platform::ScreenInfo& screen, qsizetype position,
                                                   const QList<platform::ScreenInfo>& screens) const {
    // Nothing can be matched before the first publish. After that an answer is always found,
    // trying the UUID, then the main display, then the position in the list, and last the first
    // display.
    if (allDisplays_.isEmpty()) return std::nullopt;
    // Every fallback below counts in the window server's order, which the sort does not change.
    const QStringList& byServer = allDisplaysServerOrder_.isEmpty() ? QStringList{allDisplays_.first().id}
                                                                     : allDisplaysServerOrder_;
    // Without a display number the screen cannot be told apart further, so it gets the server's
    // first display.
    if (!screen.displayNumber) return byServer.first();
    const QString screenUUID = normalized(screen.uuid);
    for (qsizetype i = 0; i < allDisplays_.size(); ++i)
        if (matches(allDisplaysNormalized_[i], screenUUID)) return allDisplays_[i].id;

    const std::optional<quint32> mainID = platform_.screens ? platform_.screens->mainDisplayID() : std::nullopt;
    if (mainID && *mainID == *screen.displayNumber) {
        // The server may call the main display "main" in some letter case instead of giving its
        // UUID.
        for (const QString& id : byServer)
            if (id.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0) return id;
        return byServer.first();
    }
    // A negative position means the caller does not know it. A screen that is not in the list
    // counts as the first.
    if (position < 0) {
        position = 0;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (sameScreen(screens[i], screen)) {
                position = i;
                break;
            }
        }
    }
    // With two displays, a third screen that matched nothing above gets the first display.
    return position < byServer.size() ? byServer[position] : byServer.first();
}

std::optional<QString> SpaceTracker::displayUUID(const platform::ScreenInfo& screen) const {
    if (allDisplays_.isEmpty()) return std::nullopt;
    const QList<platform::ScreenInfo> screens = platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>();
    return resolveScreen(screen, -1, screens);
}

// Resolves every screen once, so that the sort can look up each display without repeating the
// matching.
QList<SpaceTracker::ScreenPosition> SpaceTracker::screenPositions() const {
    QList<ScreenPosition> out;
    if (!platform_.screens) return out;
    const QList<platform::ScreenInfo> screens = platform_.screens->screens();
    out.reserve(screens.size());
    for (qsizetype i = 0; i < screens.size(); ++i) {
        ScreenPosition p;
        p.display = resolveScreen(screens[i], i, screens);
        // llround has no defined result for a value that is not finite or does not fit 64 bits, so
        // such a screen leaves minX at its initial value.
        const double left = screens[i].frame.left();
        // Rounded to the nearest integer, halves away from zero.
        if (std::isfinite(left) && std::fabs(left) < 9.0e18) p.minX = std::llround(left);
        out.append(p);
    }
    return out;
}

// Several screens can resolve to one display through the fallbacks; the first in the list decides.
std::optional<qint64> SpaceTracker::screenMinX(const QString& forDisplay, const QList<ScreenPosition>& positions) const {
    for (const ScreenPosition& p : positions)
        if (p.display == forDisplay) return p.minX;
    return std::nullopt;
}

// Matches by UUID only, without the guesses of resolveScreen: a frame from the wrong screen would
// name the wrong app for a full-screen Space.
std::optional<QRectF> SpaceTracker::screenFrame(const QString& forDisplay) const {
    if (!platform_.screens) return std::nullopt;
    const QString id = normalized(forDisplay);
    for (const platform::ScreenInfo& s : platform_.screens->screens()) {
        if (!s.displayNumber) continue;
        if (matches(id, normalized(s.uuid))) return s.frame;
    }
    return std::nullopt;
}

// Takes the first window in the server's order that is on layer 0, covers the given frame and
// belongs to another app with a bundle ID. Without a frame there is nothing to compare, so the
// answer is none.
std::optional<QString> SpaceTracker::fullscreenAppBundleID(const std::optional<QRectF>& covering) const {
    if (!covering || !platform_.windowServer) return std::nullopt;
    const QRectF frame = covering->normalized();
    const QVariant raw = platform_.windowServer->copyWindowList(platform::WindowListOptions::OnScreenOnly |
                                                                platform::WindowListOptions::ExcludeDesktopElements);
    const QVariantList* windows = listOf(raw);
    if (!windows) return std::nullopt;
    const QString own = platform_.workspace ? platform_.workspace->ownBundleIdentifier() : QString();
    QVariantMap windowStorage, boundsStorage;
    for (const QVariant& entry : *windows) {
        const QVariantMap* window = mapOf(entry, windowStorage);
        if (!window) continue;
        const std::optional<qint64> pid = platform::loose::integer(field(*window, kOwnerPID));
        const std::optional<qint64> layer = platform::loose::integer(field(*window, kLayer));
        // An empty optional compares unequal to 0, so a window without a readable layer is skipped
        // too.
        if (!pid || layer != 0) continue;
        QRectF bounds;
        if (const QVariantMap* b = mapOf(field(*window, kBounds), boundsStorage))
            bounds = QRectF(numberOr0(field(*b, kX)), numberOr0(field(*b, kY)), numberOr0(field(*b, kWidth)),
                            numberOr0(field(*b, kHeight)))
                         .normalized();
        const QRectF overlap = bounds.intersected(frame);
        // The overlap must reach 99 % both ways. On a 1440 × 900 screen that is 1425.6 × 891, so a
        // window of 1440 × 875 does not count.
        if (overlap.isEmpty() || overlap.width() < 0.99 * frame.width() || overlap.height() < 0.99 * frame.height())
            continue;
        const std::optional<platform::RunningApp> app =
            platform_.workspace ? platform_.workspace->runningApplication(*pid) : std::nullopt;
        // This app's own windows, and those whose app cannot be identified, are passed over and
        // the search goes on to the next window.
        if (app && !app->bundleID.isEmpty() && app->bundleID != own) return app->bundleID;
    }
    return std::nullopt;
}

// A display name that is not among the published ones is not an error: the answer then comes from
// the display under the mouse, and finally from the overall current Space.
qint64 SpaceTracker::currentSpaceID(const std::optional<QString>& forDisplay) const {
    if (forDisplay) {
        for (const DisplayInfo& d : allDisplays_)
            if (d.id == *forDisplay) return d.currentSpaceID;
    }
    // With a single display the overall value is returned without asking for the mouse position.
    if (allDisplays_.size() >= 2) {
        if (const std::optional<QString> under = displayUUIDUnderMouse()) {
            for (const DisplayInfo& d : allDisplays_)
                if (d.id == *under) return d.currentSpaceID;
        }
    }
    return currentSpaceID_;
}

// None when the pointer is on no listed screen or nothing is published yet. updateCurrentSpace
// then falls back to the snapshot's current display, and currentSpaceID to the overall Space.
std::optional<QString> SpaceTracker::displayUUIDUnderMouse() const {
    if (!platform_.screens || !platform_.input) return std::nullopt;
    const QPointF mouse = platform_.input->mouseLocation();
    const QList<platform::ScreenInfo> screens = platform_.screens->screens();
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (screens[i].contains(mouse)) return resolveScreen(screens[i], i, screens);
    return std::nullopt;
}

}  // namespace wendlow

#include "moc_SpaceTracker.cpp"
