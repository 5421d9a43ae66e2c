/*
 * Builds the input widgets for one action type and keeps the sheet's fields in step with them.
 * Typing and picking write straight into the shared AutomationActionFields, then call the changed
 * callback, so the sheet reads the new value when it is told. The browse and file manager buttons
 * take the same path in reverse: they set the field first, then the widget's text, then notify.
 * Widgets of the other types stay null.
 */
#include "views/automations/AutomationActionEditor.h"

#include "platform/SystemFont.h"

#include "platform/DesktopEntryReader.h"
#include "platform/FilePanels.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "services/core/AppColors.h"
#include "views/automations/ArrangeWindowsLayoutPicker.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/ShortcutSelectionField.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

QLabel* editorLabel(const QString& text) {
    return automationLabel(text, 12, 500, qColor(AppColors::textSecondary()));
}

QLabel* caption(const QString& text) {
    auto* label = automationLabel(text, 10, 400, qColor(AppColors::textTertiary()));
    label->setWordWrap(true);
    return label;
}

// Named like the label above it: a placeholder is no name and is gone once text is typed.
QLineEdit* field(const QString& text, const QString& placeholder, const QString& name) {
    auto* edit = new QLineEdit(text);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(name);
    edit->setFont(settingsFont(12));
    return edit;
}

QPushButton* makeBrowseButton() {
    auto* button = new QPushButton(QStringLiteral("Browse"));
    button->setFont(settingsFont(11));
    return button;
}

}  // namespace

// The id comes from the path below the first folder that contains the file. With the folder
// "/usr/share/applications", the file "/usr/share/applications/kde/foo.desktop" gives
// "kde/foo.desktop", then "kde/foo", and finally "kde-foo". Returns nothing when the path is not a
// file or the entry can't be read.
std::optional<ChosenApp> chosenApp(const QString& path, const QStringList& applicationFolders) {
    const QFileInfo info(path);
    if (!info.isFile()) return std::nullopt;
    QString id;
    for (const QString& folder : applicationFolders) {
        // A result that starts with ".." lies outside the folder, and an absolute one has no
        // relative route to it, such as a path on another drive. Both leave the id for a later
        // folder.
        const QString relative = QDir(folder).relativeFilePath(info.absoluteFilePath());
        if (!relative.startsWith(QStringLiteral("..")) && !QDir::isAbsolutePath(relative)) {
            id = relative;
            break;
        }
    }
    // A file outside all the given folders is identified by its bare file name.
    if (id.isEmpty()) id = info.fileName();
    // Eight is the length of ".desktop". The suffix has to go before the id is stored, and an id
    // without it is left whole.
    if (id.endsWith(QStringLiteral(".desktop"))) id.chop(8);
    id.replace(QLatin1Char('/'), QLatin1Char('-'));
    const std::optional<platform::DesktopEntry> entry = platform::DesktopEntryReader::read(info.absoluteFilePath(), id);
    if (!entry) return std::nullopt;
    // completeBaseName() cuts only after the last dot, so "org.gnome.Calculator.desktop" falls
    // back to "org.gnome.Calculator".
    return ChosenApp{id, entry->name.isEmpty() ? info.completeBaseName() : entry->name};
}

// The fields are held by pointer and not owned, so they must outlive this editor. The type is
// fixed here: showing another type takes a new editor. The callback may be empty.
AutomationActionEditor::AutomationActionEditor(AutomationType type, Variant variant, AutomationActionFields* fields,
                                               std::function<void()> changed, QWidget* parent)
    : QWidget(parent), type_(type), fields_(fields), changed_(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const bool add = variant == Variant::add;
    // The handlers below copy this lambda, so it can outlast the constructor; it reaches the
    // callback through the editor itself.
    auto notify = [this] {
        if (changed_) changed_();
    };
    switch (type) {
    case AutomationType::launchApp: {
        column->addWidget(editorLabel(QStringLiteral("Application")));
        auto* row = new QHBoxLayout;
        bundleID_ = field(fields_->appBundleID, QStringLiteral("Desktop-file ID (e.g., org.gnome.Calculator)"),
                          QStringLiteral("Application"));
        // textEdited fires for typing but not for setText(), so filling the box from
        // browseForApp() doesn't run this handler and notify a second time.
        connect(bundleID_, &QLineEdit::textEdited, this, [this, notify](const QString& text) {
            fields_->appBundleID = text;
            notify();
        });
        row->addWidget(bundleID_, 1);
        browse_ = makeBrowseButton();
        connect(browse_, &QAbstractButton::clicked, this, &AutomationActionEditor::browseForApp);
        row->addWidget(browse_);
        column->addLayout(row);
        selected_ = automationLabel(QString(), 11, 400, qColor(AppColors::success()));
        column->addWidget(selected_);
        // Runs after addWidget() has given the label a parent, because making a parentless label
        // visible would open it as a window of its own.
        refreshSelected();
        break;
    }
    case AutomationType::openFolder: {
        column->addWidget(editorLabel(QStringLiteral("Folder")));
        auto* row = new QHBoxLayout;
        folder_ = field(fields_->folderPath,
                        add ? QStringLiteral("Folder path (e.g., ~/Projects/my-app)") : QStringLiteral("Folder path"),
                        QStringLiteral("Folder"));
        connect(folder_, &QLineEdit::textEdited, this, [this, notify](const QString& text) {
            fields_->folderPath = text;
            notify();
        });
        row->addWidget(folder_, 1);
        browse_ = makeBrowseButton();
        connect(browse_, &QAbstractButton::clicked, this, &AutomationActionEditor::browseForFolder);
        row->addWidget(browse_);
        column->addLayout(row);
        const platform::Platform& platform = platform::Platform::current();
        // Only where the desktop can tell the file manager's front folder.
        if (platform.workspace && platform.workspace->canAskFileManagerFolder()) {
            auto* button = new SymbolButton(QStringLiteral("macwindow.and.cursorarrow"), 11, 400, pageAccent(),
                                            QStringLiteral("Use current file manager window"), 11);
            if (add) button->setToolTip(QStringLiteral("Takes the folder of your frontmost file manager window"));
            connect(button, &QAbstractButton::clicked, this, &AutomationActionEditor::useFileManagerFolder);
            fileManager_ = button;
            column->addWidget(button);
        }
        if (add) column->addWidget(caption(QStringLiteral("Opens this folder in the file manager when the automation runs")));
        break;
    }
    case AutomationType::runShortcut:
        column->addWidget(editorLabel(QStringLiteral("Shortcut Name")));
        shortcut_ = new ShortcutSelectionField(fields_->shortcutName, [this, notify](const QString& name) {
            fields_->shortcutName = name;
            notify();
        });
        column->addWidget(shortcut_);
        break;
    case AutomationType::runScript: {
        column->addWidget(editorLabel(QStringLiteral("Shell Script")));
        auto* box = new RoundedBox(6, withOpacity(qColor(AppColors::border()), 0.5));
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(4, 4, 4, 4);
        script_ = new QPlainTextEdit(fields_->scriptContent);
        script_->setAccessibleName(QStringLiteral("Shell Script"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        platform::setLayoutPointSize(mono, 11);
        script_->setFont(mono);
        script_->setFrameShape(QFrame::NoFrame);
        script_->setFixedHeight(add ? 80 : 100);
        // QPlainTextEdit has no signal for typing alone, and textChanged also fires when code sets
        // the text. The stored script was passed to the constructor before this connection, so
        // opening the editor reports no change.
        connect(script_, &QPlainTextEdit::textChanged, this, [this, notify] {
            fields_->scriptContent = script_->toPlainText();
            notify();
        });
        inner->addWidget(script_);
        column->addWidget(box);
        if (add) column->addWidget(caption(QStringLiteral("Script will run with /bin/bash")));
        break;
    }
    case AutomationType::arrangeWindows:
        layout_ = new ArrangeWindowsLayoutPicker(fields_->arrangeLayoutID, [this, notify](const QString& id) {
            fields_->arrangeLayoutID = id;
            notify();
        });
        column->addWidget(layout_);
        break;
    }
}

// The label exists only for the app type. It is hidden while no name is known, so "Selected: "
// never stands alone.
void AutomationActionEditor::refreshSelected() {
    if (!selected_) return;
    selected_->setText(QStringLiteral("Selected: ") + fields_->appName);
    selected_->setVisible(!fields_->appName.isEmpty());
}

void AutomationActionEditor::browseForApp() {
    platform::FilePanels* panels = platform::Platform::current().filePanels;
    if (!panels) return;
    // The same folders go to the open panel and to chosenApp(), which derives the id relative to
    // them.
    const QStringList folders = platform::DesktopEntryReader::standardFolders();
    const QString path =
        panels->runOpenPanelIn(QStringLiteral("Choose an Application"), {QStringLiteral("desktop")}, folders);
    // An empty path means nothing was chosen. This and the other early returns come before any
    // write, so a failed or abandoned browse keeps the previous app.
    if (path.isEmpty()) return;
    const std::optional<ChosenApp> app = chosenApp(path, folders);
    if (!app) return;
    fields_->appBundleID = app->id;
    fields_->appName = app->name;
    if (bundleID_) bundleID_->setText(app->id);
    refreshSelected();
    // Has to be called by hand, because the setText() above doesn't trigger the typing handler.
    if (changed_) changed_();
}

void AutomationActionEditor::browseForFolder() {
    platform::FilePanels* panels = platform::Platform::current().filePanels;
    if (!panels) return;
    const QString path = panels->runFolderPanel(QStringLiteral("Choose a Folder"));
    if (path.isEmpty()) return;
    // Stores an absolute path, so the folder doesn't depend on the working directory when it is
    // used later. Typed paths are kept as typed.
    fields_->folderPath = QFileInfo(path).absoluteFilePath();
    if (folder_) folder_->setText(fields_->folderPath);
    if (changed_) changed_();
}

void AutomationActionEditor::useFileManagerFolder() {
    platform::Workspace* workspace = platform::Platform::current().workspace;
    if (!workspace) return;
    const std::optional<QString> folder = workspace->frontFileManagerFolder();
    // No answer and an empty answer are treated alike: the folder already entered stays.
    if (!folder || folder->isEmpty()) return;
    fields_->folderPath = *folder;
    if (folder_) folder_->setText(*folder);
    if (changed_) changed_();
}

}  // namespace wendlow

#include "moc_AutomationActionEditor.cpp"
