#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <functional>

namespace wendlow {

// Settings export and import: the backup file ("Wendlow_Settings.json") gathers a section from
// each store (the settings store's values, the usage data, the window layouts) and an import
// hands each store its section back.
class SettingsManagerExport : public QObject {
    Q_OBJECT
public:
    static SettingsManagerExport& shared();
    explicit SettingsManagerExport(platform::Platform& platform, QObject* parent = nullptr);

    // Builds the backup, asks where to save it and writes it; the completion gets true only
    // when the file was written. Refused while the tiling layouts could not be read.
    void exportSettings(const std::function<void(bool)>& completion);
    // Asks for a backup file and imports it; false when cancelled or nothing was changed, with
    // the reason in words a user reads (empty when the panel was cancelled).
    void importSettings(const std::function<void(bool ok, const QString& reason)>& completion);
    // Reads, checks and applies a backup, replacing (never merging) every value it carries.
    // The window layouts go first, so a file they refuse changes nothing at all. On failure
    // `reason`, when given, says why in words.
    bool importSettings(const QString& path, QString* reason = nullptr);

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
