#pragma once

#include "services/core/SpaceTracker.h"
#include "services/settings/SpaceAutomation.h"
#include "views/automations/AutomationLibrary.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QToolButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace wendlow {

using TriggersBySpace = QHash<qint64, AutomationTrigger>;

// One Space with its trigger menu ("Not assigned", "On Enter", "On Exit", "On Click").
class AutomationPlacementSpaceRow : public QWidget {
    Q_OBJECT
public:
    AutomationPlacementSpaceRow(const SpaceTracker::SpaceInfo& space, std::optional<AutomationTrigger> trigger,
                                std::function<void(std::optional<AutomationTrigger>)> changed,
                                QWidget* parent = nullptr);
    const SpaceTracker::SpaceInfo& space() const { return space_; }
    std::optional<AutomationTrigger> trigger() const { return trigger_; }
    // Chooses as the menu does.
    void choose(std::optional<AutomationTrigger> trigger);
    QString menuText() const;
    QToolButton* menuButton() const { return menuButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    SpaceTracker::SpaceInfo space_;
    std::optional<AutomationTrigger> trigger_;
    std::function<void(std::optional<AutomationTrigger>)> changed_;
    QColor color_;
    QToolButton* menuButton_ = nullptr;
};

// The searchable Spaces of a placement, grouped by display, each with its trigger menu,
// bound to the host's map (a Space absent from it is unassigned). The search hides rows
// only; hidden Spaces keep their entries.
class AutomationPlacementRows : public QWidget {
    Q_OBJECT
public:
    AutomationPlacementRows(const QList<SpaceTracker::SpaceInfo>& spaces, TriggersBySpace* triggersBySpace,
                            std::function<void()> changed, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    void setSearch(const QString& text);
    QList<AutomationPlacementSpaceRow*> rows() const;
    // The display headers shown now.
    QStringList headers() const;
    bool showsNoMatch() const;

private:
    void rebuild();

    QList<SpaceTracker::SpaceInfo> spaces_;
    TriggersBySpace* triggers_;
    std::function<void()> changed_;
    QLineEdit* search_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
};

// "Spaces & triggers": places one library item over the offered Spaces. "Save" stores the
// placement over all offered Spaces, hidden by the search or not.
class AutomationAssignmentSheet : public QWidget {
    Q_OBJECT
public:
    AutomationAssignmentSheet(const AutomationLibraryItem& item, const QList<SpaceTracker::SpaceInfo>& spaces,
                              std::function<void()> dismiss, QWidget* parent = nullptr);

    const TriggersBySpace& triggersBySpace() const { return triggers_; }
    AutomationPlacementRows* placementRows() const { return rows_; }
    QAbstractButton* saveButton() const { return save_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    void save();

    // Presents the sheet over `parent`'s window.
    static QDialog* present(QWidget* parent, const AutomationLibraryItem& item,
                                  const QList<SpaceTracker::SpaceInfo>& spaces);

private:
    AutomationLibraryItem item_;
    QList<SpaceTracker::SpaceInfo> spaces_;
    std::function<void()> dismiss_;
    TriggersBySpace triggers_;
    AutomationPlacementRows* rows_ = nullptr;
    QAbstractButton* save_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

}  // namespace wendlow
