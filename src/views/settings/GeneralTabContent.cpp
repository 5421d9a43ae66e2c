/*
 * Builds the General page's three groups of rows and keeps them in step with the settings store. A
 * toggled switch writes to the store, the store's change signal runs showSettings, and that sets
 * the switches from the store again; the checks in the toggle handlers keep this circle from
 * writing twice. Backup results take a separate path: the callback of an export or import calls
 * flash, which fills a result field, refreshes the marks through showResults and schedules the
 * clearing.
 */
#include "views/settings/GeneralTabContent.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/integration/SettingsManagerExport.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsNoticeRow.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/settingskit/SymbolView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace wendlow {

namespace {

using Mode = AppearanceMode;

SettingsManager& settings() { return SettingsManager::shared(); }

// Only the three options used on this page are set here; the other fields of SettingsRowOptions
// keep their defaults.
SettingsRowOptions rowOptions(std::optional<QString> detail, std::optional<QString> info = std::nullopt,
                              bool dependent = false) {
    SettingsRowOptions o;
    o.detail = std::move(detail);
    o.info = std::move(info);
    o.dependent = dependent;
    return o;
}

// The mark and the button of a backup row, side by side.
QWidget* backupControl(QPushButton* button, SymbolView* mark) {
    // Adding the mark and the button to the layout makes the control their parent, so both are
    // deleted together with it.
    auto* control = new QWidget;
    auto* line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(mark, 0, Qt::AlignVCenter);
    line->addWidget(button, 0, Qt::AlignVCenter);
    return control;
}

// No result gives an empty name, which is what exportMark and importMark return while nothing is
// shown; true gives the check mark and false the cross.
QString markSymbol(const std::optional<bool>& result) {
    if (!result) return {};
    return *result ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
}

}  // namespace

GeneralTabContent::GeneralTabContent(QWidget* parent) : SettingsPage(parent) {
    SettingsManager& store = settings();

    auto* startup = new SettingsGroup(QStringLiteral("Startup"), framedGroup(QStringLiteral("Start Wendlow when you log in.")));
    launchAtLogin_ = new SettingsSwitchRow(
        QStringLiteral("Launch at login"), store.launchAtLogin(),
        rowOptions(QStringLiteral("Starts quietly in the system tray"),
                   QStringLiteral("Wendlow starts automatically when you log in to your computer. It runs in the "
                                  "system tray with no window or taskbar entry.")));
    startup->addRow(launchAtLogin_);
    addGroup(startup);

    auto* appearance = new SettingsGroup(QStringLiteral("Appearance"), framedGroup(QStringLiteral("Light or dark.")));
    matchSystem_ = new SettingsSwitchRow(QStringLiteral("Match system"), store.appearanceMode() == Mode::system,
                                         rowOptions(QStringLiteral("Follow the system appearance")));
    darkMode_ = new SettingsSwitchRow(QStringLiteral("Dark mode"), store.appearanceMode() == Mode::dark,
                                      rowOptions(std::nullopt, std::nullopt, true));
    appearance->addRow(matchSystem_);
    appearance->addRow(darkMode_);
    addGroup(appearance);

    auto* backup = new SettingsGroup(QStringLiteral("Backup"),
                                     framedGroup(QStringLiteral("Save your setup or move it to another computer.")));
    // Returns a colour function bound to one result field through a member pointer. It reads the
    // field when it is called, so the mark needs no new colour when the result changes. An empty
    // field also gives the danger colour, but showResults hides the mark in that state.
    const auto markColor = [this](const std::optional<bool> GeneralTabContent::*field) {
        return [this, field] {
            return qColor(this->*field && *(this->*field) ? AppColors::success() : AppColors::danger());
        };
    };
    exportButton_ = new QPushButton(QStringLiteral("Export…"));
    importButton_ = new QPushButton(QStringLiteral("Import…"));
    // The attribute asks for the small native control size and matters only on macOS.
    for (QPushButton* b : {exportButton_, importButton_}) b->setAttribute(Qt::WA_MacSmallSize);
    exportMark_ = new SymbolView(QString(), 13, 400, markColor(&GeneralTabContent::exportResult_));
    importMark_ = new SymbolView(QString(), 13, 400, markColor(&GeneralTabContent::importResult_));
    backup->addRow(new SettingsRow(QStringLiteral("Export settings"), backupControl(exportButton_, exportMark_),
                                   rowOptions(QStringLiteral("Settings, layouts and their app assignments"))));
    backup->addRow(new SettingsRow(
        QStringLiteral("Import settings"), backupControl(importButton_, importMark_),
        rowOptions(QStringLiteral("Restore from a file"),
                   QStringLiteral("Exports include Space names, colors, icons, shortcuts, automations, preferences "
                                  "and templates."))));
    // The row is added once and starts hidden, so the import callback only has to set its text and
    // visibility.
    importFailure_ = new SettingsNoticeRow(QString(), QStringLiteral("exclamationmark.triangle"), AppColors::danger());
    importFailure_->setAccessibleName(QStringLiteral("Import failed"));
    importFailure_->hide();
    backup->addRow(importFailure_);
    addGroup(backup);

    // A switch writes only a value the store does not hold yet: showing the store's own
    // value (after a change elsewhere) must not write it back.
    connect(launchAtLogin_, &SettingsSwitchRow::toggled, this, [](bool on) {
        if (on != settings().launchAtLogin()) settings().setLaunchAtLogin(on);
    });
    connect(matchSystem_, &SettingsSwitchRow::toggled, this, [](bool on) {
        // Switching this off always lands on light, even if dark was in use before the system
        // mode.
        const Mode mode = on ? Mode::system : Mode::light;
        // Only "system or not" is compared. With dark stored, showing the switch as off gives
        // false == false and writes nothing; comparing with the mode above would turn dark into
        // light.
        if ((settings().appearanceMode() == Mode::system) != on) settings().setAppearanceMode(mode);
    });
    connect(darkMode_, &SettingsSwitchRow::toggled, this, [](bool on) {
        // In system mode the dark switch is shown as off. Without this return, a change from dark
        // to system would set the switch to off, arrive here with false and write light over the
        // system mode.
        if (settings().appearanceMode() == Mode::system) return;
        const Mode mode = on ? Mode::dark : Mode::light;
        if (settings().appearanceMode() != mode) settings().setAppearanceMode(mode);
    });
    connect(&store, &SettingsManager::launchAtLoginChanged, this, &GeneralTabContent::showSettings);
    connect(&store, &SettingsManager::appearanceModeChanged, this, &GeneralTabContent::showSettings);

    // The callbacks passed to the exporter are not tied to the page's lifetime as the connections
    // are. The QPointer turns null when the page is destroyed, so a late answer is dropped.
    QPointer<GeneralTabContent> self(this);
    connect(exportButton_, &QPushButton::clicked, this, [self] {
        SettingsManagerExport::shared().exportSettings([self](bool ok) {
            // A failed or cancelled export shows nothing; the store printed why.
            if (self && ok) self->flash(&GeneralTabContent::exportResult_, true);
        });
    });
    connect(importButton_, &QPushButton::clicked, this, [self] {
        SettingsManagerExport::shared().importSettings([self](bool ok, const QString& reason) {
            if (!self) return;
            self->flash(&GeneralTabContent::importResult_, ok);
            // The reason stays until the next import: a mark that fades is no place for it.
            self->importFailure_->setText(reason);
            // A failure that comes without a reason still shows the cross, but leaves this row
            // hidden.
            self->importFailure_->setVisible(!ok && !reason.isEmpty());
        });
    });

    // The signals report only later changes, so the first state is set by hand: this hides the
    // dark row in system mode, and the next call hides both marks.
    showSettings();
    showResults();
}

// Runs for a change of either setting and simply sets all three switches again, which costs no
// write because the handlers compare with the store first.
void GeneralTabContent::showSettings() {
    const SettingsManager& store = settings();
    launchAtLogin_->setOn(store.launchAtLogin());
    matchSystem_->setOn(store.appearanceMode() == Mode::system);
    darkMode_->setOn(store.appearanceMode() == Mode::dark);
    darkMode_->setVisible(store.appearanceMode() != Mode::system);
}

// The member pointer lets one method serve both marks. Each call schedules its own clear, and a
// clear empties whatever the field holds by then: with results at 0 s and 1.5 s, the field is
// emptied at 2 s.
void GeneralTabContent::flash(std::optional<bool> GeneralTabContent::*field, bool result) {
    this->*field = result;
    showResults();
    platform::Platform::current().scheduler->after(
        platform::seconds(resultMarkSeconds),
        [this, field] {
            this->*field = std::nullopt;
            showResults();
        },
        this);
}

QString GeneralTabContent::exportMark() const { return markSymbol(exportResult_); }
QString GeneralTabContent::importMark() const { return markSymbol(importResult_); }

// Must run after every change of a result field, since the marks do not watch the fields
// themselves.
void GeneralTabContent::showResults() {
    exportMark_->setName(exportMark());
    exportMark_->setVisible(exportResult_.has_value());
    importMark_->setName(importMark());
    importMark_->setVisible(importResult_.has_value());
}

}  // namespace wendlow

#include "moc_GeneralTabContent.cpp"
