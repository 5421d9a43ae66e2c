#pragma once

#include "platform/HttpTransport.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {

// One GET of the catalogue. Main thread only; `done` runs once, later, on the main thread.
class ShortcutsCatalogFetcher {
public:
    struct Reply {
        std::optional<QString> transportError;  // set when no server answered
        std::optional<QByteArray> data;         // the body, whatever the HTTP status
    };
    virtual ~ShortcutsCatalogFetcher() = default;
    virtual void get(const QUrl& url, std::function<void(Reply)> done) = 0;
};

// The real fetch: always from the network, never a local cache, at most 10 s per transfer.
class NetworkShortcutsCatalogFetcher : public ShortcutsCatalogFetcher {
public:
    NetworkShortcutsCatalogFetcher();
    ~NetworkShortcutsCatalogFetcher() override;
    void get(const QUrl& url, std::function<void(Reply)> done) override;
    static constexpr int transferTimeoutMs = 10000;

private:
    std::unique_ptr<platform::HttpTransport> http_;
};

// Suggested Shortcuts from a catalogue endpoint on the web (the "shortcutsCatalog.endpoint"
// setting; none by default), kept in memory for `cacheDuration` and stored raw in the
// defaults. Nothing in the app creates it; whoever does owns it.
class RemoteShortcutsCatalog : public QObject {
    Q_OBJECT
public:
    struct ShortcutEntry {
        QString id;
        QString name;
        QString description;
        QString icon;
        QString category;
        QStringList personas;
        QString icloudURL;
        QString trigger;
        std::optional<bool> isNew;
        bool operator==(const ShortcutEntry&) const = default;
    };
    struct ShortcutsCatalog {
        qint64 version = 0;
        std::optional<QString> lastUpdated;
        QList<ShortcutEntry> shortcuts;
    };
    // None, with why in `error`, unless the bytes are a whole catalogue: every required key
    // present with its type (unknown keys are ignored).
    static std::optional<ShortcutsCatalog> decode(const QByteArray& bytes, QString* error);

    static inline const QString endpointKey = QStringLiteral("shortcutsCatalog.endpoint");
    static inline const QString cacheKey = QStringLiteral("shortcutsCatalog.cachedCatalog");
    static inline const QString cacheTimestampKey = QStringLiteral("shortcutsCatalog.cachedAt");
    static constexpr double defaultCacheDuration = 3600;

    // `fetcher` none: the network. Reads the endpoint from the settings.
    explicit RemoteShortcutsCatalog(platform::Platform& platform,
                                    std::unique_ptr<ShortcutsCatalogFetcher> fetcher = nullptr,
                                    QObject* parent = nullptr);
    ~RemoteShortcutsCatalog() override;

    const QString& catalogURL() const { return catalogURL_; }
    void setCatalogURL(const QString& address) { catalogURL_ = address; }
    double cacheDuration() const { return cacheDuration_; }
    void setCacheDuration(double seconds) { cacheDuration_ = seconds; }

    const QList<ShortcutEntry>& shortcuts() const { return shortcuts_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QDateTime>& lastFetchDate() const { return lastFetchDate_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    // Reuses fresh entries unless forced, else fetches (one load at a time, one retry).
    void loadCatalog(bool forceRefresh);
    // Every entry for "all"; else those whose category is the persona or that list it.
    QList<ShortcutEntry> shortcuts(const QString& forPersona) const;
    // One attempt; `completion` gets whether a catalogue loaded.
    void fetchCatalog(const QString& from, std::function<void(bool)> completion);
    // Stores the document's bytes and the time.
    void saveToCache(const QByteArray& bytes);

signals:
    void shortcutsChanged();
    void isLoadingChanged();
    void lastFetchDateChanged();
    void errorMessageChanged();

private:
    void setLoading(bool loading);
    void setErrorMessage(const std::optional<QString>& message);

    platform::Platform& platform_;
    std::unique_ptr<ShortcutsCatalogFetcher> fetcher_;
    QString catalogURL_;
    double cacheDuration_ = defaultCacheDuration;
    QList<ShortcutEntry> shortcuts_;
    bool isLoading_ = false;
    std::optional<QDateTime> lastFetchDate_;
    std::optional<QString> errorMessage_;
    bool destroying_ = false;
};

}  // namespace wendlow
