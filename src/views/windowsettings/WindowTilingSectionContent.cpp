/*
 * Builds one settings tab from top to bottom (banner, busy bar, content, clips) and keeps it in
 * step with the shared tiling manager, whose signals lead to refreshStatus. Row edits, new layouts
 * and links from the navigator all end in setEditorRequest, which keeps at most one editor up.
 * Deleting takes two steps: requestDelete stores the layout and opens an alert, and resolveDelete
 * takes both back and acts on the answer. Editor and alert open without blocking, so their results
 * arrive later through handlers that first check whether their dialog is still the current one.
 */
#include "views/windowsettings/WindowTilingSectionContent.h"

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/clips/ClipWatchGroup.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settingskit/SettingsBanner.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/windowsettings/WindowArrangePage.h"
#include "views/windowsettings/WindowDraggingPage.h"
#include "views/windowsettings/WindowLayoutEditor.h"
#include "views/windowsettings/WindowLayoutsPage.h"
#include "views/windowsettings/WindowShortcutGroups.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

const QString WindowTilingSectionContent::layoutsViewModeKey = QStringLiteral("layoutsViewMode");

namespace {

// Null when the platform offers no defaults database, so callers check before they read or write.
platform::Defaults* standardDefaults() {
    platform::DefaultsDatabase* database = platform::Platform::current().defaults;
    return database ? &database->standard() : nullptr;
}

// Sets a fresh id and the cells; the other fields keep their defaults.
WindowGridLayout newLayout(const QList<QRectF>& cells) {
    WindowGridLayout layout;
    layout.id = WindowGridLayout::newID();
    layout.cells = cells;
    return layout;
}

}  // namespace

// An empty list means that the constructor makes no clip group for the page, and clipGroup_ stays
// null.
QStringList WindowTilingSectionContent::clips(WindowSettingsPage page) {
    switch (page) {
    case WindowSettingsPage::Overview: return {QStringLiteral("5-smart-arrange-swap")};
    case WindowSettingsPage::Layouts:
    case WindowSettingsPage::Workspaces: return {QStringLiteral("4-edit-grid"), QStringLiteral("3-pick-layout-drag")};
    case WindowSettingsPage::Movement: return {QStringLiteral("3-pick-layout-drag")};
    case WindowSettingsPage::Shortcuts: return {};
    }
    return {};
}

// The widgets are made before the first refreshStatus, which uses the banner holder, busy bar and
// content without null checks.
WindowTilingSectionContent::WindowTilingSectionContent(WindowSettingsPage page, QWidget* parent)
    : SettingsPage(parent), page_(page) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    bannerHolder_ = new QWidget;
    auto* bannerLayout = new QVBoxLayout(bannerHolder_);
    bannerLayout->setContentsMargins(0, 16, 0, 0);
    addWidget(bannerHolder_);
    busy_ = new QProgressBar;
    // An equal minimum and maximum makes the bar show endless activity instead of a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(120, 6);
    // refreshStatus hides this box rather than the bar, so the 20 pixel margin goes away with it.
    auto* busyBox = new QWidget;
    auto* busyLayout = new QVBoxLayout(busyBox);
    busyLayout->setContentsMargins(0, 20, 0, 0);
    busyLayout->addWidget(busy_, 0, Qt::AlignHCenter);
    addWidget(busyBox);

    switch (page) {
    case WindowSettingsPage::Overview: content_ = new WindowArrangePage; break;
    // Both pages show the same layouts group. layoutsPage_ is set in this case alone and stays
    // null on the other tabs.
    case WindowSettingsPage::Layouts:
    case WindowSettingsPage::Workspaces: {
        SettingsGroupOptions options;
        options.summary = QStringLiteral("Grids for arranging your windows.");
        options.stacked = true;
        options.framed = true;
        auto* group = new SettingsGroup(QStringLiteral("Layouts"), options);
        layoutsPage_ = new WindowLayoutsPage(*this);
        group->addRow(layoutsPage_);
        content_ = group;
        break;
    }
    case WindowSettingsPage::Movement: content_ = new WindowDraggingPage; break;
    case WindowSettingsPage::Shortcuts: content_ = new WindowShortcutGroups; break;
    }
    addWidget(content_);
    const QStringList pageClips = clips(page);
    if (!pageClips.isEmpty()) {
        clipGroup_ = new ClipWatchGroup(pageClips);
        addWidget(clipGroup_);
    }

    connect(&manager, &WindowTilingManager::messageChanged, this, &WindowTilingSectionContent::refreshStatus);
    connect(&manager, &WindowTilingManager::busyChanged, this, &WindowTilingSectionContent::refreshStatus);
    SettingsNavigator& navigator = SettingsNavigator::shared();
    // The link is handled from a posted call, not inside the navigator's signal. The request is
    // read when that call runs, so if several changes are posted, a later call may find nothing
    // left and return.
    connect(&navigator, &SettingsNavigator::pendingLayoutRequestChanged, this, [this] {
        platform::Platform::current().scheduler->post([this] { handlePendingLayoutRequest(); }, this);
    });
    // The signals report changes from now on, so the present message and busy state, and a link
    // set before this page existed, are picked up by hand.
    refreshStatus();
    handlePendingLayoutRequest();
}

// Both dialogs are parented to window(), not to this page, so they could outlive it. The QPointers
// are already null for dialogs that have been destroyed.
WindowTilingSectionContent::~WindowTilingSectionContent() {
    if (editor_) editor_->deleteLater();
    if (deleteAlert_) deleteAlert_->deleteLater();
}

void WindowTilingSectionContent::refreshStatus() {
    const WindowTilingManager& manager = WindowTilingManager::shared();
    const QString message = manager.message();
    // The banner is rebuilt when its text differs, so a busy change alone leaves it in place.
    if (!banner_ || banner_->text() != message) {
        if (banner_) {
            // deleteLater leaves the old banner alive until the event loop runs, so it is hidden
            // and taken out of the layout first; otherwise it could show beside the new one.
            // banner_ is a plain pointer and has to be cleared by hand.
            banner_->hide();
            bannerHolder_->layout()->removeWidget(banner_);
            banner_->deleteLater();
            banner_ = nullptr;
        }
        if (!message.isEmpty()) {
            banner_ = new SettingsBanner(message, QStringLiteral("info.circle"));
            bannerHolder_->layout()->addWidget(banner_);
        }
    }
    // Hiding the holder also removes its 16 pixel top margin when there is no message.
    bannerHolder_->setVisible(banner_ != nullptr);
    busy_->parentWidget()->setVisible(manager.busy());
    // Content and clips are locked while the manager is busy, but the banner stays enabled.
    content_->setEnabled(!manager.busy());
    if (clipGroup_) clipGroup_->setEnabled(!manager.busy());
}

void WindowTilingSectionContent::setEditorRequest(const LayoutEditorRequest& request) {
    if (editor_) {
        // A newer request replaces the editor that is up.
        WindowLayoutEditor* old = editor_;
        // The old editor is forgotten and disconnected before reject(), which emits finished: its
        // handler must not run in the middle of the swap. As that handler would have deleted the
        // editor, this is done here instead.
        editor_ = nullptr;
        old->disconnect(this);
        old->reject();
        old->deleteLater();
    }
    editorRequest_ = request;
    auto* editor = new WindowLayoutEditor(request, window());
    editor_ = editor;
    connect(editor, &QDialog::finished, this, [this, editor] {
        // Clears the request just for the editor still on show, so that a late finish cannot wipe
        // the request of a newer one.
        if (editor_ == editor) {
            editor_ = nullptr;
            editorRequest_.reset();
        }
        editor->deleteLater();
    });
    editor->open();
}

void WindowTilingSectionContent::editLayout(const WindowGridLayout& layout) {
    WindowTilingManager::shared().closeGrid(true);
    LayoutEditorRequest request;
    request.layout = layout;
    setEditorRequest(request);
}

// Starts from a single cell at 0, 0 with a width and height of 1, under a new id. `isNew` is what
// tells this request from an edit of an existing layout.
void WindowTilingSectionContent::createLayout() {
    WindowTilingManager::shared().closeGrid(true);
    LayoutEditorRequest request;
    request.layout = newLayout({QRectF(0, 0, 1, 1)});
    request.isNew = true;
    setEditorRequest(request);
}

// Returns before taking the link on other tabs, so that it stays pending for a page that can
// handle it. Once taken, a link is used up, even if a storage error or an unknown layout id means
// that no editor opens.
void WindowTilingSectionContent::handlePendingLayoutRequest() {
    if (page_ != WindowSettingsPage::Layouts && page_ != WindowSettingsPage::Workspaces) return;
    const std::optional<WindowLayoutRequest> link = SettingsNavigator::shared().takePendingLayoutRequest();
    if (!link) return;
    WindowTilingManager& manager = WindowTilingManager::shared();
    if (manager.layoutStorageError()) return;
    manager.closeGrid(true);
    LayoutEditorRequest request;
    request.displayUUID = link->displayUUID;
    // A link with a layout id edits that layout and ends here; the Space, autofill and snapshot of
    // the link are used for new layouts only.
    if (link->layoutID) {
        const std::optional<WindowGridLayout> layout = manager.layout(*link->layoutID);
        if (!layout) return;
        request.layout = *layout;
        setEditorRequest(request);
        return;
    }
    // The new layout copies the cells of the display's grid but gets its own id, so the grid it
    // came from is not the one being edited.
    request.layout = newLayout(manager.gridLayout(link->displayUUID).cells);
    request.isNew = true;
    // Stays an empty set if the link names no Space, if the Space is not in the tracker's list, or
    // if spaceKey gives no key for it; otherwise it holds that one key.
    request.spaces = QSet<QString>();
    if (link->spaceID) {
        const QList<SpaceTracker::SpaceInfo>& all = SpaceTracker::shared().allSpaces();
        for (const SpaceTracker::SpaceInfo& space : all) {
            if (space.id != *link->spaceID) continue;
            if (const std::optional<QString> key = WindowTilingManager::spaceKey(space, all))
                request.spaces = QSet<QString>{*key};
            break;
        }
    }
    request.autofill = link->autofill;
    request.snapshot = link->snapshot;
    setEditorRequest(request);
}

// Gives "all" both when nothing is stored and when there is no defaults database; in the latter
// case setLayoutsViewMode stores nothing.
QString WindowTilingSectionContent::layoutsViewMode() const {
    const platform::Defaults* defaults = standardDefaults();
    return defaults ? defaults->stringValue(layoutsViewModeKey, QStringLiteral("all")) : QStringLiteral("all");
}

void WindowTilingSectionContent::setLayoutsViewMode(const QString& mode) {
    if (platform::Defaults* defaults = standardDefaults()) defaults->setValue(layoutsViewModeKey, mode);
}

// A second request replaces the first: the layout is overwritten and the earlier alert is
// scheduled for deletion, so one answer can remove just the latest layout.
void WindowTilingSectionContent::requestDelete(const WindowGridLayout& layout) {
    layoutToRemove_ = layout;
    if (deleteAlert_) deleteAlert_->deleteLater();
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete layout?"),
                                  QStringLiteral("Delete layout?"), QMessageBox::NoButton, window());
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(QStringLiteral("The grid, its app assignments and its Space defaults are removed. Your "
                                             "windows stay in place."));
    alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* remove = alert->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    alert->setWindowModality(Qt::WindowModal);
    deleteAlert_ = alert;
    // An alert that was replaced, or already settled by a direct resolveDelete call, no longer
    // matches deleteAlert_ and is ignored. Closing with Cancel or Escape counts as a refusal,
    // since only the Delete button confirms.
    connect(alert, &QMessageBox::finished, this, [this, alert, remove] {
        if (deleteAlert_ != alert) return;
        resolveDelete(alert->clickedButton() == remove);
    });
    alert->open();
}

void WindowTilingSectionContent::resolveDelete(bool confirmed) {
    // Both members are emptied before anything else happens, so a repeated call finds no layout
    // and deletes nothing.
    const std::optional<WindowGridLayout> layout = std::exchange(layoutToRemove_, std::nullopt);
    if (QMessageBox* alert = std::exchange(deleteAlert_, nullptr)) {
        alert->hide();
        alert->deleteLater();
    }
    if (!confirmed || !layout) return;
    WindowTilingManager& manager = WindowTilingManager::shared();
    WindowLayoutStoreError error;
    // On failure the store's error text becomes the manager's message, which refreshStatus reads
    // for the banner.
    if (!manager.deleteLayout(layout->id, &error)) {
        manager.setNextMessageLifetime(8);
        manager.setMessage(error.message);
    }
}

void WindowTilingSectionContent::setHighlightedLayout(const std::optional<QString>& id) {
    // Setting the same id again, or none when none is set, sends no signal. The field changes
    // before the signal, so receivers read the new id.
    if (highlightedLayout_ == id) return;
    highlightedLayout_ = id;
    emit highlightedLayoutChanged();
}

}  // namespace wendlow

#include "moc_WindowTilingSectionContent.cpp"
