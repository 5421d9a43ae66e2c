// Where the overview's thumbnails are and which Space each one shows.
#include "services/missioncontrol/MissionControlLabelsManager.h"

#include "platform/LooseValue.h"
#include "services/core/Log.h"
#include "services/core/ScreenCoordinates.h"

#include <QSet>

#include <algorithm>

namespace wendlow {

// Screens without a display number share the key "0", so their thumbnails end up in one list.
QString MissionControlLabelsManager::screenKey(const platform::ScreenInfo& screen) {
    return screen.displayNumber ? QString::number(*screen.displayNumber) : QStringLiteral("0");
}

// Matches by display UUID first and turns to the main screen only when no attached screen reports
// the Space's display. Screens for which the tracker gives no UUID are passed over.
std::optional<platform::ScreenInfo> MissionControlLabelsManager::screen(const SpaceTracker::SpaceInfo& space) const {
    const QList<platform::ScreenInfo> all = screens();
    SpaceTracker& tracker = SpaceTracker::shared();
    for (const platform::ScreenInfo& s : all) {
        const std::optional<QString> id = tracker.displayUUID(s);
        if (id && *id == space.displayUUID) return s;
    }
    const std::optional<quint32> main = platform_.screens ? platform_.screens->mainDisplayID() : std::nullopt;
    // Two empty optionals compare equal, so without the test of `main` a screen lacking a display
    // number would pass for an unknown main display.
    for (const platform::ScreenInfo& s : all)
        if (main && s.displayNumber == main) return s;
    return std::nullopt;
}

// Works in three steps: picks the thumbnail windows out of the records and assigns each to a
// screen, drops remembered displays of windows that are gone, then hands one row per screen and
// the Spaces of each display to MCPreviewRows::match, which pairs them. Without screens it returns
// before touching the remembered displays.
ThumbnailFrames MissionControlLabelsManager::thumbnailFrames(const std::optional<QVariantList>& windows) {
    const QVariantList& records = windows ? *windows : latestWindows_;
    const QList<platform::ScreenInfo> all = screens();
    if (all.isEmpty()) return {};
    const ScreenCoordinates coordinates = ScreenCoordinates::forScreens(all);
    SpaceTracker& tracker = SpaceTracker::shared();
    QList<std::optional<QString>> screenDisplays;
    QList<QRectF> screenFrames;
    for (const platform::ScreenInfo& s : all) {
        screenDisplays << tracker.displayUUID(s);
        screenFrames << coordinates.toBottomLeft(s.frame);
    }

    QSet<quint32> seen;
    QHash<QString, QList<MCPreviewRows::Preview>> previews;
    for (const QVariant& v : records) {
        const QVariantMap m = v.toMap();
        if (platform::loose::string(m.value(platform::WindowKeys::OwnerName)) != QStringLiteral("WindowManager")) continue;
        if (platform::loose::integer(m.value(platform::WindowKeys::Layer)) != 15) continue;
        const std::optional<qint64> number = platform::loose::integer(m.value(platform::WindowKeys::Number));
        // The ID is narrowed to 32 bits below; a larger or negative number would wrap and could
        // collide with another window's entry.
        if (!number || *number < 0 || *number > 0xFFFFFFFFLL) continue;
        const QVariant boundsValue = m.value(platform::WindowKeys::Bounds);
        if (boundsValue.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap b = boundsValue.toMap();
        const auto x = platform::loose::number(b.value(QStringLiteral("X")));
        const auto y = platform::loose::number(b.value(QStringLiteral("Y")));
        const auto w = platform::loose::number(b.value(QStringLiteral("Width")));
        const auto h = platform::loose::number(b.value(QStringLiteral("Height")));
        if (!x || !y || !w || !h) continue;
        // The bounds are exclusive: a window exactly 80 wide or 400 high is dropped, one of 81 by
        // 51 is kept.
        if (!(*w > 80 && *w < 600 && *h > 50 && *h < 400)) continue;
        const quint32 id = quint32(*number);
        // Marked before a screen is found, so a thumbnail that can't be placed this time keeps its
        // remembered display.
        seen.insert(id);
        const std::optional<QString> native =
            platform::loose::string(m.value(platform::OverviewWindowKeys::DisplayUUID));
        // The display this window was last assigned to outranks the one in its record.
        std::optional<QString> hint = thumbnailDisplays_.contains(id) ? std::optional(thumbnailDisplays_.value(id)) : native;
        const QRectF frame = coordinates.toBottomLeft(QRectF(*x, *y, *w, *h));
        // Position decides first, by the thumbnail's centre; the hint counts only when the centre
        // lies on no screen, and a lone screen takes whatever is left. With several screens and no
        // match the thumbnail is skipped.
        qsizetype chosen = -1;
        for (qsizetype i = 0; i < all.size() && chosen < 0; ++i)
            if (screenFrames[i].contains(frame.center())) chosen = i;
        if (chosen < 0 && hint)
            for (qsizetype i = 0; i < all.size() && chosen < 0; ++i)
                if (screenDisplays[i] && screenDisplays[i]->compare(*hint, Qt::CaseInsensitive) == 0) chosen = i;
        if (chosen < 0 && all.size() == 1) chosen = 0;
        if (chosen < 0) continue;
        if (screenDisplays[chosen]) thumbnailDisplays_.insert(id, *screenDisplays[chosen]);
        previews[screenKey(all[chosen])].append({frame, native});
    }
    // Forgets windows absent from these records, so the table doesn't grow and a reused window ID
    // doesn't inherit an old display. erase() returns the next iterator, which is why the loop
    // header doesn't advance.
    for (auto it = thumbnailDisplays_.begin(); it != thumbnailDisplays_.end();)
        it = seen.contains(it.key()) ? std::next(it) : thumbnailDisplays_.erase(it);

    QList<MCPreviewRows::Row> rows;
    QList<MCPreviewRows::Display> displays;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString key = screenKey(all[i]);
        if (!previews.contains(key) || !screenDisplays[i]) continue;
        const QString display = *screenDisplays[i];
        rows.append({key, display, previews.value(key)});
        // Screens with the same display UUID each get a row, but the display and its Spaces are
        // listed once.
        if (std::any_of(displays.begin(), displays.end(), [&](const auto& d) { return d.uuid == display; })) continue;
        MCPreviewRows::Display d;
        d.uuid = display;
        QList<SpaceTracker::SpaceInfo> own;
        for (const auto& s : tracker.allSpaces())
            if (s.displayUUID == display) own << s;
        // The Spaces go to the matcher in their order on the display; equal indexes keep the
        // tracker's order.
        std::stable_sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.indexOnDisplay < b.indexOnDisplay; });
        for (const auto& s : own) d.spaceIDs << s.id;
        for (const auto& info : tracker.allDisplays())
            if (info.id == display) { d.currentSpaceID = info.currentSpaceID; break; }
        displays << d;
    }
    MCPreviewRows::Match result = MCPreviewRows::match(rows, displays);
    // This can run on every poll, so a summary is logged only when it differs from the last one
    // logged.
    if (result.summary && *result.summary != lastSkippedRowNote_) {
        lastSkippedRowNote_ = *result.summary;
        WLOG(QStringLiteral("[MCLabels] %1 (%2 screens)").arg(result.note.value_or(QString())).arg(all.size()));
    }
    return result.frames;
}

}  // namespace wendlow
