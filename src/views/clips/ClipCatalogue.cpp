/*
 * Gives a clip its title, subtitle and accent from its id, and fetches its still picture through
 * the platform's media service. Pictures go into one process-wide hash guarded by a lock: a
 * request looks there first, then asks for a frame and stores it on arrival if it is not null. The
 * callback runs outside the lock on each path.
 */
#include "views/clips/ClipCatalogue.h"

#include "platform/Platform.h"
#include "views/common/Tone.h"
#include "views/clips/WelcomeArea.h"

#include <QHash>
#include <QMutex>
#include <QPointer>

namespace wendlow {

ClipInfo clipInfo(const QString& clip) {
    struct Entry {
        const char* id;
        const char* title;
        const char* subtitle;
    };
    static const Entry entries[] = {
        {"1-switch-spaces", "Switch in milliseconds", "Jump to any Space from the Quick Switcher."},
        // Where the names show on every desktop here.
        {"2-name-spaces", "Name your Spaces", "Real names in the system tray and the Quick Switcher."},
        {"3-pick-layout-drag", "Drag windows into a grid", "Drop a window on a cell and it snaps in."},
        {"4-edit-grid", "Change the grid live", "Split cells and drag dividers on screen."},
        {"5-smart-arrange-swap", "Smart arrange", "Place every window at once, then swap two."},
        {"6-icons-colors", "Icons and colors", "Spot each Space at a glance."},
        {"7-notes", "Notes per Space", "A note and to-dos for each Space."},
        {"8-automations", "Automations", "Do something when you enter a Space."},
    };
    // Ids are matched whole and case-sensitively, so "7-notes" finds its entry while "7" falls
    // through to the workspaces text below.
    for (const Entry& e : entries)
        if (clip == QLatin1String(e.id)) return {QString::fromUtf8(e.title), QString::fromUtf8(e.subtitle)};
    return {QStringLiteral("Workspaces"), QStringLiteral("Save where your apps sit, bring it back later.")};
}

const DynamicColor& clipTint(const QString& clip) {
    // The first character alone decides: "5-smart-arrange-swap" gets the windows tone, "7-notes"
    // the spaces tone. The empty check must come first because front() needs a character.
    const bool windows = !clip.isEmpty() && QStringLiteral("3459").contains(clip.front());
    return toneColor(windows ? Tone::Windows : Tone::Spaces);
}

namespace {

// Written on the main thread only (the backend hands frames back there); the lock keeps
// a reader on another thread safe all the same.
QMutex& cacheLock() {
    static QMutex lock;
    return lock;
}

QHash<QString, QImage>& cache() {
    static QHash<QString, QImage> images;
    return images;
}

}  // namespace

void clipThumbnail(const QString& clip, std::function<void(QImage)> done, QObject* context) {
    {
        QMutexLocker locker(&cacheLock());
        const auto it = cache().constFind(clip);
        if (it != cache().constEnd()) {
            const QImage image = *it;
            // The lock is released before the callback, which may itself ask for a thumbnail; the
            // mutex is not recursive and would deadlock.
            locker.unlock();
            done(image);
            return;
        }
    }
    const std::optional<QUrl> file = onboardingVideoURL(clip);
    platform::Media* media = platform::Platform::current().media;
    if (!file || !media || !media->isAvailable()) {
        done(QImage());
        return;
    }
    // Requests under way are not tracked: a second one for the same id before the first frame
    // arrives asks for its own, and the later insert replaces the earlier.
    media->frameAt(*file, 0.5, QSize(640, 360), [clip, done = std::move(done)](QImage image) {
        if (!image.isNull()) {
            QMutexLocker locker(&cacheLock());
            cache().insert(clip, image);
        }
        done(image);
    }, context);
}

void clearClipThumbnails() {
    QMutexLocker locker(&cacheLock());
    cache().clear();
}

}  // namespace wendlow
