/*
 * Builds a settings row around a new ShortcutRecorder and keeps a typed pointer to it.
 */
#include "views/settingskit/ShortcutSettingRow.h"

namespace wendlow {

// The recorder gets no onRemove, so its trailing button is only ever Cancel, Clear or hidden.
// Detail, info and dependent are taken over from the options, and the fourth field is always
// passed as null. The cast relies on control() returning the recorder handed to the base class,
// which is built before recorder_ is set.
ShortcutSettingRow::ShortcutSettingRow(const QString& label, const SettingsRowOptions& options,
                                       const std::optional<KeyboardShortcut>& shortcut, const QString& placeholder,
                                       std::function<std::optional<QString>(const KeyboardShortcut&)> validate,
                                       std::function<void(const KeyboardShortcut&)> onSet,
                                       std::function<void()> onClear, QWidget* parent)
    : SettingsRow(label,
                  new ShortcutRecorder({.shortcut = shortcut,
                                        .placeholder = placeholder,
                                        .clearable = true,
                                        .validate = std::move(validate),
                                        .onSet = std::move(onSet),
                                        .onClear = std::move(onClear)}),
                  SettingsRowOptions{options.detail, options.info, options.dependent, nullptr}, parent),
      recorder_(static_cast<ShortcutRecorder*>(control())) {}

}  // namespace wendlow

#include "moc_ShortcutSettingRow.cpp"
