#pragma once

#include "views/settingskit/SettingsPage.h"

#include <QList>
#include <QStringList>
#include <QUuid>

#include <optional>

class QLabel;
class QPushButton;

namespace wendlow {

class SettingsSwitchRow;
class UpdateManager;

// One feature of the guide on the About page.
struct GuideFeature {
    QUuid id;
    QString title;
    QString summary;
    QStringList steps;
    std::optional<QString> clip;  // a feature clip to watch

    // The guide's six features, built once.
    static const QList<GuideFeature>& all();
};

// The version shown on the About page: the version ("1.0" when there is none), followed by
// " · Beta " and the beta number when one is given.
QString aboutVersionString(const std::optional<QString>& version, const QString& beta);
// The same for this build (its version and the beta number it was built with).
QString aboutVersionString();

// Replays the window grid's tour: at once while the grid is open; otherwise marks it unseen and
// opens the grid, which starts it.
void replayGridTour();

// The About & Help page: the version, updates, the tours, the website and support links, the
// debug log and verbose logging, then a short guide to six features.
class AboutSectionContent : public SettingsPage {
    Q_OBJECT
public:
    static constexpr const char* verboseLoggingKey = "debug.verboseLogging";

    explicit AboutSectionContent(UpdateManager& updateManager, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return version_; }
    QPushButton* checkForUpdatesButton() const { return checkForUpdates_; }
    QPushButton* button(const QString& rowLabel) const;
    QLabel* link(const QString& rowLabel) const;
    SettingsSwitchRow* verboseLoggingRow() const { return verbose_; }
    // The guide's "Watch" buttons, in order.
    QList<QWidget*> watchButtons() const;

private:
    QLabel* version_;
    QPushButton* checkForUpdates_;
    SettingsSwitchRow* verbose_;
};

}  // namespace wendlow
