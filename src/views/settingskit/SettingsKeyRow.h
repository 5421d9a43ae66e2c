#pragma once

#include "views/settingskit/SettingsRow.h"

namespace wendlow {

// A row that lists a fixed key chord ("⌘W", "esc") as a key cap; nothing is recorded here.
class SettingsKeyRow : public SettingsRow {
    Q_OBJECT
public:
    SettingsKeyRow(const QString& keys, const QString& label, QWidget* parent = nullptr);

    QString keys() const { return keys_; }

private:
    QString keys_;
};

}  // namespace wendlow
