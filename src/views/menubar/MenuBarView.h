#pragma once

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"
#include "views/menubar/DropdownNotesMenu.h"
#include "views/menubar/MenuBarColors.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace wendlow {

class AutomationDropdownButton;
class CompactSpaceRow;
class InlineRenameField;

// The dropdown's content, built fresh at each opening: the tip, the current Space's card
// (rename, automations, notes), the Spaces by display or in one list, the hint about adding
// desktops, the window-arrange control and the footer. It redraws itself on any change of
// what it shows, keeping its hovered row and a rename in progress.
class MenuBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int narrowWidth = 220;
    static constexpr int wideWidth = 300;
    static const QString addSpaceHint;

    MenuBarView(std::optional<QString> filterDisplayUUID, double maxListHeight,
                platform::Platform& platform = platform::Platform::current(), QWidget* parent = nullptr);
    ~MenuBarView() override;

    static int dropdownWidth();
    // Builds the content anew from the current values.
    void rebuild();
    // Gives the keyboard to the row of the Space (the current one when none is given; the
    // first row when it is not listed), so the arrows work at once.
    void takeKeyboard(std::optional<qint64> spaceID = std::nullopt);

    // --- What a redraw computes ---
    std::optional<QString> filterDisplayUUID() const { return filterDisplayUUID_; }
    double maxListHeight() const { return maxListHeight_; }
    qint64 effectiveCurrentSpaceID() const;
    std::optional<SpaceTracker::SpaceInfo> headerSpace() const;
    bool hasDisplaySections() const;
    QList<SpaceTracker::SpaceInfo> visibleSpaces(const std::optional<QString>& displayUUID) const;

    // --- The built parts ---
    QList<CompactSpaceRow*> rows() const { return rows_; }
    QStringList displayHeadings() const { return headings_; }
    bool isListScrolling() const { return scroll_ != nullptr; }
    QWidget* tip() const { return tip_; }
    QWidget* headerCard() const { return header_; }
    QLabel* headerDisplayTag() const { return displayTag_; }
    QWidget* hint() const { return hint_; }
    // Where the window-arrange control goes while tiling is on; null while it is off.
    QWidget* windowTilingMenuSlot() const { return tilingSlot_; }
    AutomationDropdownButton* automationButton() const { return automationButton_; }
    QToolButton* notesButton() const { return notesButton_; }
    QMenu* notesMenu() const { return notesMenu_; }
    InlineRenameField* renameField() const { return renameField_; }
    std::optional<qint64> hoveredSpaceID() const { return hoveredSpaceID_; }
    std::optional<qint64> editingSpaceID() const { return editingSpaceID_; }

    // --- Actions ---
    void startRename();
    void setEditingName(const QString& name) { editingName_ = name; }
    void commitRename();
    void cancelRename();
    void openSettings();
    void openAddSpaceHelp();
    void quit();

signals:
    // A Space was chosen: the dropdown should close.
    void closeRequested();
    // The footer's quit button.
    void quitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    QWidget* buildHeader(const SpaceTracker::SpaceInfo& space, const MenuBarColors& colors);
    QWidget* buildList(const MenuBarColors& colors);
    QWidget* buildHint(const MenuBarColors& colors);
    QWidget* buildFooter(const MenuBarColors& colors);
    CompactSpaceRow* addRow(QVBoxLayout* layout, const SpaceTracker::SpaceInfo& space, const MenuBarColors& colors);

    platform::Platform& platform_;
    std::optional<QString> filterDisplayUUID_;
    double maxListHeight_;
    std::optional<qint64> hoveredSpaceID_;
    std::optional<qint64> editingSpaceID_;
    QString editingName_;
    bool rebuildQueued_ = false;

    QVBoxLayout* layout_ = nullptr;
    QList<CompactSpaceRow*> rows_;
    QStringList headings_;
    QScrollArea* scroll_ = nullptr;
    QWidget* tip_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* displayTag_ = nullptr;
    QWidget* hint_ = nullptr;
    QWidget* tilingSlot_ = nullptr;
    AutomationDropdownButton* automationButton_ = nullptr;
    QToolButton* notesButton_ = nullptr;
    QMenu* notesMenu_ = nullptr;
    InlineRenameField* renameField_ = nullptr;
};

}  // namespace wendlow
