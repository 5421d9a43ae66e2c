#pragma once

#include "services/settings/KeyboardShortcut.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

class ShortcutRecorder;

// "Add shortcut": a link that turns into a recorder which starts recording at once. An
// accepted chord goes to `onAdd` and the link comes back; "Cancel" brings it back too; a
// refused chord leaves the recorder showing why.
class AddShortcutButton : public QWidget {
    Q_OBJECT
public:
    AddShortcutButton(std::function<std::optional<QString>(const KeyboardShortcut&)> validate,
                      std::function<void(const KeyboardShortcut&)> onAdd, QWidget* parent = nullptr);

    bool isAdding() const { return recorder_ != nullptr; }
    void startAdding();
    QWidget* link() const { return link_; }
    ShortcutRecorder* recorder() const { return recorder_; }

private:
    void stopAdding();

    std::function<std::optional<QString>(const KeyboardShortcut&)> validate_;
    std::function<void(const KeyboardShortcut&)> onAdd_;
    QWidget* link_;
    ShortcutRecorder* recorder_ = nullptr;
};

}  // namespace wendlow
