#pragma once

#include "services/core/SpaceTracker.h"
#include "views/automations/AutomationLibrary.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace wendlow {

class LazyRowList;
class SettingsSegmentedControl;
class VisibleSwitchToggleStyle;

// One automation of the library: its kind, title and placement summary, and "Spaces &
// triggers…", "Edit", delete and an on/off switch.
class AutomationLibraryRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onEdit;
        std::function<void()> onAssign;
        std::function<void()> onDelete;
    };
    AutomationLibraryRow(const AutomationLibraryItem& item, const QString& summary, Actions actions,
                         QWidget* parent = nullptr);
    const AutomationLibraryItem& item() const { return item_; }
    QAbstractButton* editButton() const { return edit_; }
    QAbstractButton* assignButton() const { return assign_; }
    QAbstractButton* deleteButton() const { return delete_; }
    VisibleSwitchToggleStyle* enabledSwitch() const { return switch_; }
    QString summary() const { return summary_; }
    QLabel* summaryLabel() const { return summaryLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AutomationLibraryItem item_;
    QString summary_;
    QAbstractButton* edit_ = nullptr;
    QAbstractButton* assign_ = nullptr;
    QAbstractButton* delete_ = nullptr;
    VisibleSwitchToggleStyle* switch_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
};

// One line of the "By Space" view: a display's header, a Space's header (with "No
// automations" when it has none), or one automation of a Space.
struct BySpaceEntry {
    enum class Kind { display, space, automation };
    Kind kind = Kind::space;
    int display = 0;
    SpaceTracker::SpaceInfo space;
    QString name;
    QColor color;
    std::optional<QString> icon;
    bool hasAutomations = false;
    SpaceAutomation automation;
    // The last line of a Space's block: its bottom margin and the divider under it.
    bool endsBlock = false;
    bool operator==(const BySpaceEntry&) const = default;
};

// The Automations page of the settings window: every automation once with the Spaces and
// triggers it runs on ("By automation"), or the Spaces by display with their automations
// ("By Space"). The view persists in the defaults ("automationsViewMode"); everything else
// is read from the store at every redraw and written back through it.
class AutomationsSectionContent : public QWidget {
    Q_OBJECT
public:
    explicit AutomationsSectionContent(QWidget* parent = nullptr);

    static const QString viewModeKey;
    // "space" shows the Spaces; any other stored value (or none) the library.
    bool showsBySpace() const;
    void setViewMode(const QString& mode);

    QList<AutomationLibraryItem> library() const;

    // The page's actions, as its controls call them.
    void newAutomation();
    void addForSpace(qint64 spaceID);
    void edit(const AutomationLibraryItem& item);
    void assign(const AutomationLibraryItem& item);
    // Asks "Delete automation?" and removes it from every Space when confirmed.
    void confirmDelete(const AutomationLibraryItem& item);
    void setEnabled(const AutomationLibraryItem& item, bool enabled, std::optional<qint64> bySpaceRow = std::nullopt);

    QAbstractButton* newAutomationButton() const { return newAutomation_; }
    SettingsSegmentedControl* viewPicker() const { return picker_; }
    QList<AutomationLibraryRow*> libraryRows() const;
    // The "Add" buttons of the "By Space" view, by Space.
    QAbstractButton* addButton(qint64 spaceID) const;
    // Texts of the list (headers, names, empty texts), for tests.
    QStringList listTexts() const;
    QDialog* openSheet() const { return sheet_; }
    // The list's rows; only those near what is on screen are built.
    LazyRowList* list() const { return list_; }

    void rebuild();

private:
    void scheduleRebuild();
    void showLibrary(const QList<SpaceTracker::SpaceInfo>& spaces);
    void showBySpace(const QList<SpaceTracker::SpaceInfo>& spaces);
    QWidget* buildLibraryRow(int index);
    QWidget* buildBySpaceRow(int index);
    // The width of a library row's summary in a row `rowWidth` wide.
    int summaryWidth(int rowWidth);
    void present(QDialog* sheet);

    QAbstractButton* newAutomation_ = nullptr;
    SettingsSegmentedControl* picker_ = nullptr;
    LazyRowList* list_ = nullptr;
    // What the list shows now.
    QList<AutomationLibraryItem> items_;
    QStringList summaries_;
    QList<BySpaceEntry> entries_;
    QHash<qint64, int> spaceEntries_;  // Space ID → its header's line
    QHash<int, int> summaryWidths_;
    QHash<QString, int> summaryAdvances_;
    QPointer<QDialog> sheet_;
    bool rebuildPending_ = false;
    bool appearanceChanged_ = false;
};

}  // namespace wendlow
