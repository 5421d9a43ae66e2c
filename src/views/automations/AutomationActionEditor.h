#pragma once

#include "services/settings/SpaceAutomation.h"
#include "views/automations/AutomationActionConfig.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace wendlow {

class ArrangeWindowsLayoutPicker;
class ShortcutSelectionField;

// What "Browse" for an app reads of a chosen desktop entry: its desktop-file id (the path
// below its "applications" folder, "/" as "-", else the file name) and its name ("Name=",
// else the file name without its extension). None when the file is not a readable entry.
struct ChosenApp {
    QString id;
    QString name;
};
std::optional<ChosenApp> chosenApp(const QString& path, const QStringList& applicationFolders);

// The input section of one kind of action, bound to the six fields its sheet holds. The add
// and the edit sheet differ in a few texts and the script editor's height.
class AutomationActionEditor : public QWidget {
    Q_OBJECT
public:
    enum class Variant { add, edit };
    AutomationActionEditor(AutomationType type, Variant variant, AutomationActionFields* fields,
                           std::function<void()> changed, QWidget* parent = nullptr);

    AutomationType type() const { return type_; }
    QLineEdit* bundleIDField() const { return bundleID_; }
    QLineEdit* folderField() const { return folder_; }
    QPlainTextEdit* scriptField() const { return script_; }
    ShortcutSelectionField* shortcutField() const { return shortcut_; }
    ArrangeWindowsLayoutPicker* layoutPicker() const { return layout_; }
    QAbstractButton* browseButton() const { return browse_; }
    // Absent where the desktop cannot tell the file manager's front folder.
    QAbstractButton* fileManagerButton() const { return fileManager_; }

    // "Browse" for an app, a folder; "Use current file manager window".
    void browseForApp();
    void browseForFolder();
    void useFileManagerFolder();

private:
    void refreshSelected();

    AutomationType type_;
    AutomationActionFields* fields_;
    std::function<void()> changed_;
    QLineEdit* bundleID_ = nullptr;
    QLabel* selected_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPlainTextEdit* script_ = nullptr;
    ShortcutSelectionField* shortcut_ = nullptr;
    ArrangeWindowsLayoutPicker* layout_ = nullptr;
    QAbstractButton* browse_ = nullptr;
    QAbstractButton* fileManager_ = nullptr;
};

}  // namespace wendlow
