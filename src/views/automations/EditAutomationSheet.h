#pragma once

#include "services/settings/SpaceAutomation.h"
#include "views/automations/AutomationActionConfig.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QDialog;

namespace wendlow {

class AutomationActionEditor;

// The sheet that changes what one stored automation does. "Save" rewrites only the keys of
// its type (an arrangement of "this Space's layout" drops both layout keys) and hands the
// copy to the store, which brings the same automation in other Spaces up to date.
class EditAutomationSheet : public QWidget {
    Q_OBJECT
public:
    EditAutomationSheet(qint64 spaceID, const SpaceAutomation& automation, std::function<void()> dismiss,
                        QWidget* parent = nullptr);

    AutomationActionFields& fields() { return fields_; }
    void save();

    QAbstractButton* saveButton() const { return save_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    AutomationActionEditor* editor() const { return editor_; }
    void refreshButtons();

    static QDialog* present(QWidget* parent, qint64 spaceID, const SpaceAutomation& automation);

private:
    qint64 spaceID_;
    SpaceAutomation automation_;
    std::function<void()> dismiss_;
    AutomationActionFields fields_;
    AutomationActionEditor* editor_ = nullptr;
    QAbstractButton* save_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

}  // namespace wendlow
