#include "services/windowlayout/WindowUsageTracker.h"

#include "services/core/ReferenceDate.h"
#include "services/core/Shared.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowUsageTracker)

namespace {

// Dates are stored as seconds since 1 January 2001 UTC.
double encodeDate(const QDateTime& date) { return secondsSinceReferenceDate(date); }
QDateTime decodeDate(double seconds) { return dateFromSecondsSinceReferenceDate(seconds).value_or(QDateTime()).toLocalTime(); }
QDateTime startOfDay(const QDateTime& date) { return date.toLocalTime().date().startOfDay(); }

}  // namespace

WindowUsageTracker::WindowUsageTracker(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    const QVariant enabled = platform_.defaults->standard().value(enabledKey);
    enabled_ = enabled.typeId() == QMetaType::Bool ? enabled.toBool() : true;
    // Window numbers and process IDs start afresh with every boot, so keys carry the boot time.
    const QDateTime boot = platform_.system ? platform_.system->bootTime() : QDateTime();
    boot_ = boot.isValid() ? QString::number(boot.toSecsSinceEpoch()) : QUuid::createUuid().toString(QUuid::WithoutBraces);
    lastTickMs_ = platform_.scheduler->monotonicMs();
    load();
}

void WindowUsageTracker::load() {
    const QByteArray data = platform_.defaults->standard().dataValue(storageKey);
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject()) return;
    QHash<QString, Entry> loaded;
    const QJsonObject history = doc.object();
    for (auto it = history.begin(); it != history.end(); ++it) {
        const QJsonObject e = it.value().toObject();
        if (!it.value().isObject() || !e.value("firstSeen").isDouble() || !e.value("day").isDouble() ||
            !e.value("todaySeconds").isDouble() || (e.contains("lastUsed") && !e.value("lastUsed").isDouble()))
            return;  // unreadable: start empty, the next write replaces it
        if (!it.key().startsWith(boot_ + ':')) continue;  // a window of an earlier boot
        Entry entry;
        entry.firstSeen = decodeDate(e.value("firstSeen").toDouble());
        if (e.contains("lastUsed")) entry.lastUsed = decodeDate(e.value("lastUsed").toDouble());
        entry.day = decodeDate(e.value("day").toDouble());
        entry.todaySeconds = e.value("todaySeconds").toDouble();
        loaded.insert(it.key(), entry);
    }
    entries_ = loaded;
}

void WindowUsageTracker::start() {
    if (!enabled_ || timer_) return;
    locked_ = sleeping_ = false;
    lastTickMs_ = platform_.scheduler->monotonicMs();
    platform::Workspace* workspace = platform_.workspace;
    connect(workspace, &platform::Workspace::appActivated, this, &WindowUsageTracker::focusChanged);
    connect(workspace, &platform::Workspace::willSleep, this, [this] { setPaused(&sleeping_, true); });
    connect(workspace, &platform::Workspace::didWake, this, [this] { setPaused(&sleeping_, false); });
    connect(workspace, &platform::Workspace::screenLocked, this, [this] { setPaused(&locked_, true); });
    connect(workspace, &platform::Workspace::screenUnlocked, this, [this] { setPaused(&locked_, false); });
    timer_ = platform_.scheduler->every(platform::seconds(tickInterval), [this] { tick(); }, this);
    current_ = focusedWindowKey();
}

void WindowUsageTracker::tick() {
    const std::int64_t nowMs = platform_.scheduler->monotonicMs();
    const double interval = double(nowMs - lastTickMs_) / 1000.0;
    lastTickMs_ = nowMs;
    if (locked_ || sleeping_ || !(interval > 0) || interval > longestCreditedInterval || !current_) return;
    auto it = entries_.find(*current_);
    if (it == entries_.end()) return;
    const QDateTime now = platform_.scheduler->now();
    const QDateTime today = startOfDay(now);
    if (it->day != today) {
        it->day = today;
        it->todaySeconds = 0;
    }
    // An interval that crosses midnight only counts its part after midnight.
    it->todaySeconds += std::min(interval, double(today.msecsTo(now)) / 1000.0);
    it->lastUsed = now;
    dirty_ = true;
}

void WindowUsageTracker::saveIfNeeded() {
    if (!dirty_) return;
    QJsonObject history;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        QJsonObject e{{"firstSeen", encodeDate(it->firstSeen)},
                      {"day", encodeDate(it->day)},
                      {"todaySeconds", it->todaySeconds}};
        if (it->lastUsed) e.insert("lastUsed", encodeDate(*it->lastUsed));
        history.insert(it.key(), e);
    }
    if (platform_.defaults->standard().setValue(storageKey, QJsonDocument(history).toJson(QJsonDocument::Compact)))
        dirty_ = false;
}

void WindowUsageTracker::focusChanged() {
    tick();  // the time so far belongs to the window that had focus
    current_ = focusedWindowKey();
}

void WindowUsageTracker::setPaused(bool* flag, bool value) {
    tick();  // credit up to the event under the old state
    *flag = value;
    lastTickMs_ = platform_.scheduler->monotonicMs();  // the paused time is never credited
    current_ = focusedWindowKey();
    saveIfNeeded();
}

std::optional<QString> WindowUsageTracker::focusedWindowKey() {
    const std::optional<platform::RunningApp> app = platform_.workspace->frontmostApplication();
    if (!app || app->pid == platform_.workspace->ownPid()) return std::nullopt;
    const QVariantList windows =
        platform_.windowServer
            ->copyWindowList(platform::WindowListOptions::OnScreenOnly | platform::WindowListOptions::ExcludeDesktopElements)
            .toList();
    for (const QVariant& w : windows) {
        const QVariantMap window = w.toMap();
        if (window.value(platform::WindowKeys::OwnerPID).toLongLong() != app->pid ||
            window.value(platform::WindowKeys::Layer).toInt() != 0)
            continue;
        const qint64 number = window.value(platform::WindowKeys::Number).toLongLong();
        if (number <= 0) return std::nullopt;
        const QString key = QStringLiteral("%1:%2:%3").arg(boot_).arg(app->pid).arg(number);
        if (!entries_.contains(key)) {
            const QDateTime now = platform_.scheduler->now();
            entries_.insert(key, Entry{now, std::nullopt, startOfDay(now), 0});
            dirty_ = true;
        }
        return key;
    }
    return std::nullopt;
}

}  // namespace wendlow
