#pragma once

#include "views/settingskit/SettingsPage.h"

namespace wendlow {

// A settings page whose controls are not built yet: a banner that says so.
class SettingsPlaceholderPage : public SettingsPage {
    Q_OBJECT
public:
    explicit SettingsPlaceholderPage(const QString& what, QWidget* parent = nullptr);
    QString text() const { return text_; }

private:
    QString text_;
};

}  // namespace wendlow
