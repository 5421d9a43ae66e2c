/*
 * Downloads a JSON list of shortcuts, checks it strictly and publishes it through signals.
 * loadCatalog decides whether the entries in memory still serve; if not, fetchCatalog asks the
 * fetcher for the body, decode turns it into entries, and a task posted to the scheduler applies
 * them. The completion runs after that post, so the end of loading is queued behind the new
 * entries. A failed attempt leaves earlier entries and their fetch date as they were.
 */
#include "services/automations/RemoteShortcutsCatalog.h"

#include "services/core/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

namespace wendlow {

// ---- The network fetch ----

NetworkShortcutsCatalogFetcher::NetworkShortcutsCatalogFetcher() : http_(platform::HttpTransport::create()) {}
NetworkShortcutsCatalogFetcher::~NetworkShortcutsCatalogFetcher() = default;

void NetworkShortcutsCatalogFetcher::get(const QUrl& url, std::function<void(Reply)> done) {
    http_->get(url, transferTimeoutMs, [done = std::move(done)](platform::HttpTransport::Reply answer) {
        Reply result;
        // A server that answered gave a body, whatever its status; only no answer is an error.
        if (answer.transportError)
            result.transportError = answer.transportError;
        else
            result.data = std::move(answer.body);
        done(result);
    });
}

// ---- Decoding ----

namespace {

// Leaves `out` untouched and names the key in `error` when the value is absent, null or of another
// type; an empty string passes.
bool requiredString(const QJsonObject& o, const char* key, QString* out, QString* error) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) {
        *error = QStringLiteral("\"%1\" is missing or not a string").arg(QLatin1String(key));
        return false;
    }
    *out = v.toString();
    return true;
}

}  // namespace

std::optional<RemoteShortcutsCatalog::ShortcutsCatalog> RemoteShortcutsCatalog::decode(const QByteArray& bytes,
                                                                                        QString* error) {
    QString ignored;
    if (!error) error = &ignored;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the data is not valid JSON (%1)").arg(parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("the catalog is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    ShortcutsCatalog catalog;
    const QJsonValue version = root.value(QStringLiteral("version"));
    const double number = version.toDouble();
    // JSON has one number type, so whole numbers are picked out by value: 3 and 3.0 pass, 3.5 does
    // not. The limits lie just inside the qint64 range of about 9.22e18, because casting a larger
    // double would be undefined.
    if (!version.isDouble() || !std::isfinite(number) || std::trunc(number) != number || number < -9.2e18 ||
        number > 9.2e18) {
        *error = QStringLiteral("\"version\" is missing or not an integer");
        return std::nullopt;
    }
    catalog.version = qint64(number);
    const QJsonValue lastUpdated = root.value(QStringLiteral("lastUpdated"));
    if (lastUpdated.isString())
        catalog.lastUpdated = lastUpdated.toString();
    else if (!lastUpdated.isNull() && !lastUpdated.isUndefined()) {
        *error = QStringLiteral("\"lastUpdated\" is not a string");
        return std::nullopt;
    }
    const QJsonValue list = root.value(QStringLiteral("shortcuts"));
    if (!list.isArray()) {
        *error = QStringLiteral("\"shortcuts\" is missing or not an array");
        return std::nullopt;
    }
    const QJsonArray entries = list.toArray();
    // One bad entry rejects the whole catalogue, so a list is never applied in part. The prefix
    // gives its zero-based index, as in shortcuts[2]: "icon" is missing or not a string.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString where = QStringLiteral("shortcuts[%1]: ").arg(i);
        if (!entries[i].isObject()) {
            *error = where + QStringLiteral("not an object");
            return std::nullopt;
        }
        const QJsonObject o = entries[i].toObject();
        ShortcutEntry entry;
        QString why;
        if (!requiredString(o, "id", &entry.id, &why) || !requiredString(o, "name", &entry.name, &why) ||
            !requiredString(o, "description", &entry.description, &why) ||
            !requiredString(o, "icon", &entry.icon, &why) || !requiredString(o, "category", &entry.category, &why) ||
            !requiredString(o, "icloudURL", &entry.icloudURL, &why) ||
            !requiredString(o, "trigger", &entry.trigger, &why)) {
            *error = where + why;
            return std::nullopt;
        }
        const QJsonValue personas = o.value(QStringLiteral("personas"));
        // toArray gives an empty array for other types, so the loop alone could not tell a missing
        // list from an empty one; an empty list is accepted.
        bool personasOK = personas.isArray();
        for (const QJsonValue& p : personas.toArray()) {
            personasOK = personasOK && p.isString();
            entry.personas.append(p.toString());
        }
        if (!personasOK) {
            *error = where + QStringLiteral("\"personas\" is missing or not a list of strings");
            return std::nullopt;
        }
        const QJsonValue isNew = o.value(QStringLiteral("isNew"));
        if (isNew.isBool())
            entry.isNew = isNew.toBool();
        else if (!isNew.isNull() && !isNew.isUndefined()) {
            *error = where + QStringLiteral("\"isNew\" is not a Boolean");
            return std::nullopt;
        }
        catalog.shortcuts.append(entry);
    }
    return catalog;
}

// ---- The catalogue ----

RemoteShortcutsCatalog::RemoteShortcutsCatalog(platform::Platform& platform,
                                               std::unique_ptr<ShortcutsCatalogFetcher> fetcher, QObject* parent)
    : QObject(parent), platform_(platform), fetcher_(std::move(fetcher)) {
    if (!fetcher_) fetcher_ = std::make_unique<NetworkShortcutsCatalogFetcher>();
    // Read once: a later change of the setting does not reach this object, whose address then
    // changes only through setCatalogURL.
    catalogURL_ = platform_.defaults->standard().stringValue(endpointKey);
}

RemoteShortcutsCatalog::~RemoteShortcutsCatalog() {
    // Replies that the fetcher ends while it goes away reach no half-destroyed catalogue.
    destroying_ = true;
    // Resetting here, while the members still exist, lets late callbacks read the flag. A QPointer
    // to this object would not stop them yet, as it clears only in the QObject destructor.
    fetcher_.reset();
}

void RemoteShortcutsCatalog::setLoading(bool loading) {
    isLoading_ = loading;
    emit isLoadingChanged();
}

void RemoteShortcutsCatalog::setErrorMessage(const std::optional<QString>& message) {
    errorMessage_ = message;
    emit errorMessageChanged();
}

void RemoteShortcutsCatalog::loadCatalog(bool forceRefresh) {
    if (!forceRefresh && lastFetchDate_) {
        const double age = double(lastFetchDate_->msecsTo(platform_.scheduler->now())) / 1000.0;
        // With the default 3600 s, entries fetched 600 s ago are reused and those fetched exactly
        // 3600 s ago are not. An empty list is fetched again whatever its age.
        if (age < cacheDuration_ && !shortcuts_.isEmpty()) {
            printLine(QStringLiteral("[ShortcutsCatalog] Using cached catalog (age: %1s)").arg(qint64(age)));
            return;
        }
    }
    // A forced refresh does not get past this either: a second load would clear the message and
    // end the loading state of the first.
    if (isLoading_) return;
    setLoading(true);
    setErrorMessage(std::nullopt);
    fetchCatalog(catalogURL_, [this](bool success) {
        if (success) {
            platform_.scheduler->post([this] { setLoading(false); }, this);
            return;
        }
        // The one retry follows at once after any failure, an undecodable body included, and reads
        // the address again, so a setCatalogURL made meanwhile applies to it. Loading ends
        // whatever its outcome.
        fetchCatalog(catalogURL_, [this](bool) { platform_.scheduler->post([this] { setLoading(false); }, this); });
    });
}

QList<RemoteShortcutsCatalog::ShortcutEntry> RemoteShortcutsCatalog::shortcuts(const QString& forPersona) const {
    if (forPersona == QStringLiteral("all")) return shortcuts_;
    QList<ShortcutEntry> matching;
    // Matches are exact and case-sensitive; an entry that matches both ways is still added once,
    // and an unknown persona gives an empty list.
    for (const ShortcutEntry& entry : shortcuts_)
        if (entry.category == forPersona || entry.personas.contains(forPersona)) matching.append(entry);
    return matching;
}

void RemoteShortcutsCatalog::fetchCatalog(const QString& from, std::function<void(bool)> completion) {
    // Only a web address: the endpoint is a setting that an imported settings file can carry.
    const QUrl url(from, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (from.isEmpty() || !url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty()) {
        printLine(QStringLiteral("[ShortcutsCatalog] Invalid URL: ") + from);
        completion(false);
        return;
    }
    printLine(QStringLiteral("[ShortcutsCatalog] Fetching catalog from: ") + from);
    QPointer<RemoteShortcutsCatalog> self(this);
    fetcher_->get(url, [self, completion = std::move(completion)](ShortcutsCatalogFetcher::Reply reply) {
        // The catalogue may be gone or going when the reply comes; `completion` is then not
        // called, which lets loadCatalog capture a bare `this`.
        if (!self || self->destroying_) return;
        RemoteShortcutsCatalog* catalog = self.data();
        platform::Scheduler* scheduler = catalog->platform_.scheduler;
        if (reply.transportError) {
            const QString description = *reply.transportError;
            printLine(QStringLiteral("[ShortcutsCatalog] Fetch error: ") + description);
            // Posted before `completion` can start the retry, so the message may show while the
            // second attempt runs; a successful one clears it.
            scheduler->post([catalog, description] {
                catalog->setErrorMessage(QStringLiteral("Failed to load shortcuts: ") + description);
            }, catalog);
            completion(false);
            return;
        }
        if (!reply.data) {
            printLine(QStringLiteral("[ShortcutsCatalog] No data received"));
            completion(false);
            return;
        }
        QString error;
        const std::optional<ShortcutsCatalog> decoded = decode(*reply.data, &error);
        if (!decoded) {
            printLine(QStringLiteral("[ShortcutsCatalog] Parse error: ") + error);
            scheduler->post([catalog] { catalog->setErrorMessage(QStringLiteral("Failed to parse shortcuts catalog")); },
                            catalog);
            completion(false);
            return;
        }
        // Copies, because the posted task can run after `reply` and `decoded` have gone out of
        // scope.
        const QByteArray bytes = *reply.data;
        const ShortcutsCatalog document = *decoded;
        scheduler->post([catalog, bytes, document] {
            catalog->shortcuts_ = document.shortcuts;
            emit catalog->shortcutsChanged();
            catalog->lastFetchDate_ = catalog->platform_.scheduler->now();
            emit catalog->lastFetchDateChanged();
            catalog->setErrorMessage(std::nullopt);
            catalog->saveToCache(bytes);
            printLine(QStringLiteral("[ShortcutsCatalog] Loaded %1 shortcuts (v%2)")
                          .arg(document.shortcuts.size())
                          .arg(document.version));
        }, catalog);
        completion(true);
    });
}

// Keeps the raw bytes rather than the decoded entries, so keys that decode ignores are stored too.
// The time is in seconds since 1970 with a fraction: 1500 ms becomes 1.5.
void RemoteShortcutsCatalog::saveToCache(const QByteArray& bytes) {
    platform::Defaults& defaults = platform_.defaults->standard();
    defaults.setValue(cacheKey, bytes);
    defaults.setValue(cacheTimestampKey, double(platform_.scheduler->now().toMSecsSinceEpoch()) / 1000.0);
}

}  // namespace wendlow

#include "moc_RemoteShortcutsCatalog.cpp"
