/*
 * Learns how far windows can shrink by comparing the size asked for with the size taken. Recording
 * updates an in-memory entry for the window and, if it has a bundle ID, one for its app; lookups
 * try them in that order. The per-app map is written to the defaults whenever a refusal changes it
 * and read back by the constructor.
 */
#include "services/layoutmodel/WindowMinimumSizes.h"

#include "platform/LooseValue.h"

#include <QVariantList>
#include <QVariantMap>

namespace wendlow {

const QString WindowMinimumSizes::defaultsKey = QStringLiteral("tiling.observedMinimumSizes");

namespace {
// A window that ends up more than this much larger than asked refused the size.
constexpr double kRefusal = 24;
// A window within this much of the request no longer insists on its minimum.
constexpr double kSettled = 2;
}  // namespace

WindowMinimumSizes::WindowMinimumSizes(platform::Platform& platform) : platform_(platform) {
    const QVariant stored = platform_.defaults->standard().value(defaultsKey);
    if (stored.typeId() != QMetaType::QVariantMap) return;
    QMap<QString, QSizeF> loaded;
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // A value that is not a list abandons the whole load: byBundle_ is assigned after the
        // loop, so it stays empty.
        if (it->typeId() != QMetaType::QVariantList) return;
        const QVariantList pair = it->toList();
        QList<double> numbers;
        for (const QVariant& v : pair) {
            const std::optional<double> n = platform::loose::number(v);
            if (!n) return;  // anything but numbers: nothing is loaded
            numbers.append(*n);
        }
        // A list of numbers with another length than two is skipped alone; the other apps still
        // load.
        if (numbers.size() == 2) loaded.insert(it.key(), QSizeF(numbers[0], numbers[1]));
    }
    byBundle_ = loaded;
}

std::optional<QSizeF> WindowMinimumSizes::minimumSize(const TileWindow& window) const {
    if (const auto it = byWindow_.constFind(window.id); it != byWindow_.cend()) return *it;
    if (const auto it = byBundle_.constFind(window.bundleID); it != byBundle_.cend()) return *it;
    return std::nullopt;
}

bool WindowMinimumSizes::record(const QSizeF& requested, const QSizeF& actual, const TileWindow& window) {
    if (window.id == 0) return false;
    // Asked for 300 and given 330, the window refused (324 < 330); given 324 it did not.
    const bool wider = requested.width() + kRefusal < actual.width();
    const bool taller = requested.height() + kRefusal < actual.height();
    if (wider || taller) {
        const QSizeF previous = byWindow_.value(window.id, QSizeF(0, 0));
        // The dimension that did not refuse keeps what was learned earlier, or 0.
        const QSizeF entry(wider ? actual.width() : previous.width(), taller ? actual.height() : previous.height());
        byWindow_.insert(window.id, entry);
        // Past the limit, the other windows' entries are dropped at once and those windows fall
        // back to their app's entry.
        if (byWindow_.size() > maxWindowEntries) byWindow_ = {{window.id, entry}};
        if (window.bundleID.isEmpty()) return true;
        const QSizeF app = byBundle_.value(window.bundleID, QSizeF(0, 0));
        byBundle_.insert(window.bundleID,
                         QSizeF(wider ? actual.width() : app.width(), taller ? actual.height() : app.height()));
        store();
        return true;
    }
    const auto it = byWindow_.find(window.id);
    if (it != byWindow_.end()) {
        // Reached when neither dimension refused. Asked for 300, a window at 302 loses its learned
        // width, while one at 310 keeps it. The app's entry stays unchanged.
        const QSizeF kept(actual.width() > requested.width() + kSettled ? it->width() : 0,
                          actual.height() > requested.height() + kSettled ? it->height() : 0);
        if (kept.width() <= 0 && kept.height() <= 0)
            byWindow_.erase(it);
        else
            *it = kept;
    }
    return false;
}

void WindowMinimumSizes::store() {
    QVariantMap map;
    for (auto it = byBundle_.cbegin(); it != byBundle_.cend(); ++it)
        map.insert(it.key(), QVariantList{it->width(), it->height()});
    platform_.defaults->standard().setValue(defaultsKey, map);
}

}  // namespace wendlow
