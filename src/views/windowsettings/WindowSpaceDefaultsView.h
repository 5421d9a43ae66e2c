#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/SpaceWindowDefaults.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace wendlow {

class SettingsSegmentedControl;
class VisibleSwitchToggleStyle;
class WindowGridChoicePicker;

// The "Window defaults" panel of one Space: whether it follows the global grid and mode or
// has its own, the mode and layout of its own, and activating them now. Every value is read
// from the tiling manager and the space tracker on each redraw; every change goes through
// the tiling manager.
class WindowSpaceDefaultsView : public QWidget {
    Q_OBJECT
public:
    explicit WindowSpaceDefaultsView(const SpaceTracker::SpaceInfo& space, QWidget* parent = nullptr);

    const SpaceTracker::SpaceInfo& space() const { return space_; }

    // What the panel shows now, derived afresh from the manager and the tracker.
    struct State {
        std::optional<QString> key;
        std::optional<QString> error;
        bool editable = false;
        bool stored = false;
        SpaceWindowDefaults effective;
        std::optional<WindowGridLayout> effectiveLayout;
        bool isCurrent = false;
    };
    State state() const;

    // The texts and controls shown now (for tests and the screenshots).
    VisibleSwitchToggleStyle* specificSwitch() const { return switch_; }
    QString caption() const;
    QString summary() const;
    SettingsSegmentedControl* modeControl() const { return mode_; }
    WindowGridChoicePicker* layoutPicker() const { return picker_; }
    QPushButton* activateButton() const { return activate_; }
    QString hint() const;

    // The actions of the controls.
    void setSpecific(bool on);
    void chooseMode(const QString& mode);
    void chooseLayout(const WindowGridLayout& layout);
    void activate();

private:
    void rebuild();
    QWidget* buildContent();

    SpaceTracker::SpaceInfo space_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    VisibleSwitchToggleStyle* switch_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* summary_ = nullptr;
    SettingsSegmentedControl* mode_ = nullptr;
    WindowGridChoicePicker* picker_ = nullptr;
    QPushButton* activate_ = nullptr;
    QLabel* hint_ = nullptr;
};

}  // namespace wendlow
