#pragma once

#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/ShortcutRecorder.h"

namespace wendlow {

// A settings row whose control records a chord: a clearable recorder that offers the clear
// button whenever a chord is set and `onClear` is given.
class ShortcutSettingRow : public SettingsRow {
    Q_OBJECT
public:
    ShortcutSettingRow(const QString& label, const SettingsRowOptions& options,
                       const std::optional<KeyboardShortcut>& shortcut, const QString& placeholder,
                       std::function<std::optional<QString>(const KeyboardShortcut&)> validate,
                       std::function<void(const KeyboardShortcut&)> onSet, std::function<void()> onClear = {},
                       QWidget* parent = nullptr);

    ShortcutRecorder* recorder() const { return recorder_; }

private:
    ShortcutRecorder* recorder_;
};

}  // namespace wendlow
