#pragma once

#include "views/settingskit/SettingsSection.h"

#include <QWidget>

#include <functional>

namespace wendlow {

// The head of the page column: the section's title (in its tone's gradient for Spaces,
// Windows and Workspaces) and subtitle, and the Help button at the trailing edge.
class ContentHeader : public QWidget {
    Q_OBJECT
public:
    explicit ContentHeader(SettingsSection section, QWidget* parent = nullptr);

    SettingsSection section() const { return section_; }
    QWidget* helpButton() const { return help_; }
    // Whether the Help sheet is open.
    bool showHelp() const { return showHelp_; }
    void setShowHelp(bool show);

signals:
    void showHelpChanged(bool show);

private:
    SettingsSection section_;
    QWidget* help_;
    bool showHelp_ = false;
};

}  // namespace wendlow
