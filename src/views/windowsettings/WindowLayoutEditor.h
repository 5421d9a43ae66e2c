#pragma once

#include "views/common/Popover.h"
#include "views/windowsettings/LayoutEditorRequest.h"
#include "views/windowsettings/WindowLayoutEditorModel.h"

#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace wendlow {

class LayoutEditorCellCount;

class Popover;
class VisibleSwitchToggleStyle;
class WindowGridDrawingCanvas;

// The sheet in which a grid layout is created or edited: its name, its grid with the apps
// of each cell, and the Spaces that use it. Fixed size (shorter where its screen leaves less
// room; the body scrolls), window-modal over the settings window. Cancel writes nothing; Save
// hands the layout and its Spaces to the tiling manager.
class WindowLayoutEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 600;
    static constexpr int height = 740;

    WindowLayoutEditor(const LayoutEditorRequest& request, QWidget* parent = nullptr);

    WindowLayoutEditorModel& model() const { return *model_; }
    QLineEdit* nameField() const { return name_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QAbstractButton* fillButton() const { return fill_; }
    QAbstractButton* undoButton() const { return undo_; }
    QAbstractButton* resetButton() const { return reset_; }
    WindowGridDrawingCanvas* canvas() const { return canvas_; }
    QString countText() const;
    QString errorText() const;
    QString fillNoteText() const;
    // The apps buttons over the cells, by cell index.
    QList<QAbstractButton*> cellButtons() const { return cellButtons_; }
    // The Spaces section's chips (Space names) and switches now.
    QStringList chipNames() const;
    QList<VisibleSwitchToggleStyle*> arrangeSwitches() const { return switches_; }
    QAbstractButton* addSpaceButton() const { return addSpace_; }
    // Opens the picker of Spaces; its rows toggle them.
    void openSpacePicker();
    void openCellApps(int cell);
    Popover* spacePicker() const { return spacePicker_; }

    // Save: closes the sheet when the manager took the layout.
    void saveLayout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildCellButtons();
    void rebuildSpaces();
    QWidget* buildGridArea();
    QWidget* buildSpacePickerContent();

    WindowLayoutEditorModel* model_;
    QLabel* count_ = nullptr;
    LayoutEditorCellCount* cellCount_ = nullptr;
    QLineEdit* name_ = nullptr;
    QWidget* canvasHolder_ = nullptr;
    WindowGridDrawingCanvas* canvas_ = nullptr;
    QList<QAbstractButton*> cellButtons_;
    QAbstractButton* fill_ = nullptr;
    QAbstractButton* undo_ = nullptr;
    QAbstractButton* reset_ = nullptr;
    QLabel* fillNote_ = nullptr;
    QWidget* missingApps_ = nullptr;
    VisibleSwitchToggleStyle* opensMissing_ = nullptr;
    QVBoxLayout* spacesColumn_ = nullptr;
    QWidget* spacesContent_ = nullptr;
    QStringList chipNames_;
    QList<VisibleSwitchToggleStyle*> switches_;
    QAbstractButton* addSpace_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPointer<Popover> spacePicker_;
    QPointer<Popover> cellPopover_;
    std::optional<int> popoverCell_;
    QString cellsShown_;
};

}  // namespace wendlow
