#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/SpaceWindowDefaults.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowSetup.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace wendlow {

// Why a change of the layout list was refused: an unreadable store stays apart from a layout
// that is not valid and from deleting the last layout.
struct WindowLayoutStoreError {
    enum class Kind { storeUnreadable, invalidLayout, lastLayout, writeFailed };
    Kind kind = Kind::writeFailed;
    QString message;

    static const QString storeUnreadableMessage;
    static const QString invalidLayoutMessage;
    static const QString lastLayoutMessage;
};

// The tiling manager's stored grid layouts ("layouts-v2.json" in the "WindowLayout" folder of
// the app's data folder), the aliases of built-in layout ids, and the per-Space window
// defaults, with the restore that a settings import runs. A file that exists but cannot be
// read is never overwritten: its error is published and every change is refused. Owned by
// the tiling manager; main thread only.
class WindowLayoutStore : public QObject {
    Q_OBJECT
public:
    static const QString layoutsFileName;
    static const QString legacyLayoutsFileName;
    static const QString legacyBackupFileName;
    static const QString setupsFileName;
    static const QString setupsBackupFileName;
    static const QString layoutsBackupFileName;
    static const QString customLayoutsUnreadableMessage;
    static const QString layoutsUnreadableMessage;
    static const QString spaceDefaultsUnreadableMessage;
    // The error a refused restore reports, as the system words a file in the wrong format.
    static const QString corruptFileMessage;

    // Reads nothing yet: the tiling manager loads each part in its order of construction.
    explicit WindowLayoutStore(platform::Platform& platform, QObject* parent = nullptr);

    // "tiling.layoutAliases"; a value that is not all text gives no aliases.
    void loadAliases();
    // "layouts-v2.json"; else migrates "layouts.json" once (backed up, left in place); else
    // writes the built-ins. An unreadable file publishes its error and is never written.
    void loadLayouts();
    // "tiling.spaceWindowDefaults"; unreadable ones publish their error and are kept.
    void loadSpaceWindowDefaults();
    // Folds the legacy "setups.json" into the layouts and Space defaults once, after backing
    // up both files; postponed while either store is unreadable.
    void migrateSetupsIfNeeded();
    // The column width the built-ins are made with.
    void setWideColumns(bool wide) { wideColumns_ = wide; }

    const QList<WindowGridLayout>& layoutList() const { return layoutList_; }
    const std::optional<QString>& layoutStorageError() const { return layoutStorageError_; }
    const std::optional<QString>& spaceDefaultsError() const { return spaceDefaultsError_; }
    const QMap<QString, QString>& layoutAliases() const { return layoutAliases_; }
    const QMap<QString, SpaceWindowDefaults>& spaceWindowDefaults() const { return spaceWindowDefaults_; }
    bool wideColumns() const { return wideColumns_; }
    QString arrangementMode() const;

    // The stored layouts, or the built-ins while there are none.
    QList<WindowGridLayout> layouts() const;
    // By id, else through one alias step.
    std::optional<WindowGridLayout> layout(const QString& id) const;
    std::optional<QString> resolvedLayoutID(const QString& id, const QList<WindowGridLayout>& in) const;

    // Writes the list atomically (pretty, sorted keys) and publishes it; false with `*error`.
    bool saveLayouts(const QList<WindowGridLayout>& layouts, QString* error);
    // Replaces the aliases and stores them.
    void setLayoutAliases(const QMap<QString, QString>& aliases);
    bool saveSpaceWindowDefaults(const QMap<QString, SpaceWindowDefaults>& defaults, QString* error);

    // Replaces the layouts by imported ones (merged with the built-ins unless they carry
    // built-in ids) and folds imported setups into them and into the Space defaults, all or
    // nothing: any refusal or failed save leaves every store as it was. Both absent: nothing.
    bool restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                             const std::optional<QList<WindowSetup>>& setups, QString* error);
    // Folds setups into a layout list and Space defaults; returns what it skipped or copied.
    QStringList mergeSetups(const QList<WindowSetup>& setups, QList<WindowGridLayout>& layouts,
                            QMap<QString, SpaceWindowDefaults>& spaceDefaults) const;

    QString folder() const;

    // --- Grid rules ---
    // The built-in layouts in the order the tiling manager offers them.
    static QList<WindowGridLayout> builtInLayouts(bool wideColumns);
    // The built-ins, each replaced by the first user layout with its grid (an alias from the
    // built-in id to it), then the other user layouts.
    static std::pair<QList<WindowGridLayout>, QMap<QString, QString>> migrateLayouts(
        const QList<WindowGridLayout>& userLayouts, bool wideColumns);

signals:
    void layoutListChanged();
    void spaceWindowDefaultsChanged();

private:
    // None when the file cannot be read (`error` says why) or is not a valid list of layouts.
    static std::optional<QList<WindowGridLayout>> readLayouts(const QString& path, QString* error = nullptr);
    static std::optional<QList<WindowSetup>> readSetups(const QString& path, QString* error);
    void storeAliases();
    QString layoutsPath() const;
    static bool writeFile(const QString& path, const QByteArray& bytes, QString* error);

    platform::Platform& platform_;
    bool wideColumns_ = false;
    QList<WindowGridLayout> layoutList_;
    std::optional<QString> layoutStorageError_;
    std::optional<QString> spaceDefaultsError_;
    QMap<QString, QString> layoutAliases_;
    QMap<QString, SpaceWindowDefaults> spaceWindowDefaults_;
};

}  // namespace wendlow
