#pragma once

#include "services/core/SpaceTracker.h"
#include "services/settings/SpaceAutomation.h"
#include "views/automations/AutomationActionConfig.h"
#include "views/automations/AutomationPlacementRows.h"
#include "views/common/AccessibleControls.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace wendlow {

class AutomationActionEditor;

// A tile of the type picker: the type's symbol and title, white on the accent while chosen.
// The title stays on one line, shrinking to 0.85 of its size; the tile asks for the width
// that keeps it whole.
// To assistive tools a tile is a radio button, checked while its type is the chosen one.
class AutomationTypeTile : public QAbstractButton, public AccessibleControl {
    Q_OBJECT
public:
    AutomationTypeTile(AutomationType type, std::function<bool()> chosen, QWidget* parent = nullptr);
    AutomationType type() const { return type_; }
    bool isChosen() const { return chosen_ && chosen_(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    QAccessible::State accessibleState() const override {
        QAccessible::State s;
        s.checkable = true;
        s.checked = isChosen();
        return s;
    }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { click(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // How much the title shrinks at the present width, and the text drawn.
    double titleScale() const;
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AutomationType type_;
    std::function<bool()> chosen_;
};

// The sheet that creates one automation. Single-step (no Spaces offered): for one Space and
// trigger, stored by "Add Automation". Two-step (Spaces offered): step 1 defines the action,
// step 2 places it over the Spaces with a trigger each, stored by "Create Automation".
class AddAutomationSheet : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        qint64 spaceID = 0;
        AutomationTrigger trigger = AutomationTrigger::manual;
        std::optional<QString> groupName;
        QList<SpaceTracker::SpaceInfo> availableSpaces;  // empty: single-step
        std::optional<qint64> presetSpaceID;
    };
    AddAutomationSheet(const Inputs& inputs, std::function<void()> dismiss, QWidget* parent = nullptr);

    bool isTwoStep() const { return !inputs_.availableSpaces.isEmpty(); }
    bool isOnStepTwo() const { return draft_.has_value(); }

    AutomationType selectedType() const { return selectedType_; }
    void selectType(AutomationType type);
    AutomationActionFields& fields() { return fields_; }
    // Shows the fields as they are now (after a change made through fields()).
    void refreshFields();
    QString groupNameText() const { return groupNameText_; }
    void setGroupNameText(const QString& text);
    TriggersBySpace& triggersBySpace() { return triggers_; }
    void triggersChanged();

    // "Add Automation" / "Next: Choose Spaces"; "Create Automation"; "Back".
    void primary();
    void create();
    void back();

    QAbstractButton* primaryButton() const { return primary_; }
    QAbstractButton* createButton() const { return create_; }
    QAbstractButton* backButton() const { return back_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    QAbstractButton* openShortcutsButton() const { return openShortcuts_; }
    QLineEdit* groupField() const { return groupField_; }
    QLineEdit* menuNameField() const { return menuNameField_; }
    QLabel* subtitle() const { return subtitle_; }
    AutomationActionEditor* editor() const { return editor_; }
    AutomationPlacementRows* placementRows() const { return placement_; }
    QList<AutomationTypeTile*> typeTiles() const { return tiles_; }

    // Presents the sheet over `parent`'s window (360 × 450, two-step 440 × 540).
    static QDialog* present(QWidget* parent, const Inputs& inputs);

private:
    void buildStepOne();
    void buildStepTwo();
    void showEditor();
    void refreshButtons();

    Inputs inputs_;
    std::function<void()> dismiss_;
    AutomationType selectedType_ = AutomationType::launchApp;
    AutomationActionFields fields_;
    QString groupNameText_;
    std::optional<SpaceAutomation> draft_;
    TriggersBySpace triggers_;

    QLabel* subtitle_ = nullptr;
    QAbstractButton* back_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
    QStackedWidget* steps_ = nullptr;
    QWidget* stepOne_ = nullptr;
    QWidget* stepTwo_ = nullptr;
    QVBoxLayout* editorSlot_ = nullptr;
    AutomationActionEditor* editor_ = nullptr;
    QList<AutomationTypeTile*> tiles_;
    QAbstractButton* openShortcuts_ = nullptr;
    QLineEdit* groupField_ = nullptr;
    QAbstractButton* primary_ = nullptr;
    AutomationPlacementRows* placement_ = nullptr;
    QLineEdit* menuNameField_ = nullptr;
    QAbstractButton* create_ = nullptr;
};

}  // namespace wendlow
