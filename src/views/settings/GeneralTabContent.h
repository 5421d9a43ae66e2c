#pragma once

#include "views/settingskit/SettingsPage.h"

#include <optional>

class QPushButton;

namespace wendlow {

class SettingsNoticeRow;
class SettingsSwitchRow;
class SymbolView;

// The General page: launch at login, the appearance, and the backup of every setting to a
// file. The switches always show the settings store's values; the page's own state is the
// mark beside each backup button, which clears itself 2 seconds after it was shown, and why
// the last import failed, shown under the import row until the next import.
class GeneralTabContent : public SettingsPage {
    Q_OBJECT
public:
    static constexpr double resultMarkSeconds = 2.0;

    explicit GeneralTabContent(QWidget* parent = nullptr);

    std::optional<bool> exportResult() const { return exportResult_; }
    std::optional<bool> importResult() const { return importResult_; }

    SettingsSwitchRow* launchAtLoginRow() const { return launchAtLogin_; }
    SettingsSwitchRow* matchSystemRow() const { return matchSystem_; }
    SettingsSwitchRow* darkModeRow() const { return darkMode_; }
    QPushButton* exportButton() const { return exportButton_; }
    QPushButton* importButton() const { return importButton_; }
    // The symbol of a result mark now; empty while it shows nothing.
    QString exportMark() const;
    QString importMark() const;
    // Why the last import failed, under the import row; hidden after a success or a cancel.
    SettingsNoticeRow* importFailure() const { return importFailure_; }

private:
    // Shows a result in one of the two fields and clears it on the main queue 2 s later;
    // nothing cancels an earlier clear.
    void flash(std::optional<bool> GeneralTabContent::*field, bool result);
    void showSettings();
    void showResults();

    std::optional<bool> exportResult_;
    std::optional<bool> importResult_;
    SettingsSwitchRow* launchAtLogin_;
    SettingsSwitchRow* matchSystem_;
    SettingsSwitchRow* darkMode_;
    QPushButton* exportButton_;
    QPushButton* importButton_;
    SymbolView* exportMark_;
    SymbolView* importMark_;
    SettingsNoticeRow* importFailure_;
};

}  // namespace wendlow
