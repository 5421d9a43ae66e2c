#pragma once

#include "services/settings/KeyboardShortcut.h"
#include "services/switcher/OnboardingGridSteps.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace wendlow {

class OBButton;
class ShortcutField;

// The four grid steps of the Windows page, each done, to do now, or later, with its keys.
// The first step also sets the grid's shortcut. The rows own no state: the page hands in
// the signals, the width and the recording flag and conflict.
class GridTryOutSteps : public QWidget {
    Q_OBJECT
public:
    struct Step {
        QString title;
        std::optional<QString> detail;
        std::optional<QString> prefix;
        QStringList keys;
    };
    // The steps with the grid shortcut's caps on the first.
    static QList<Step> steps(const std::optional<KeyboardShortcut>& pickerShortcut);
    // The hint of the drop step: the drag and the key that shows the targets.
    static QString dropStepHint();
    // The width the key caps need, roughly.
    static double estimatedKeysWidth(const QStringList& keys);
    // Whether a step's caps go under its text in a column `availableWidth` wide (0: none given).
    static bool keysBelow(double availableWidth, const QStringList& keys);
    // The grid shortcut stored now.
    static std::optional<KeyboardShortcut> pickerShortcut();

    struct PageState {
        std::function<bool()> recording;
        std::function<void(bool)> setRecording;
        std::function<std::optional<QString>()> conflict;
        std::function<void(const std::optional<QString>&)> setConflict;
    };
    GridTryOutSteps(PageState state, QWidget* parent = nullptr);
    ~GridTryOutSteps() override;

    void setSignals(const OnboardingGridSteps::Signals& s);
    void setAvailableWidth(double width);
    // Redraws from the page's state and the stored shortcut.
    void rebuild();

    // A chord captured for the grid: stored when it holds ⌘ or ⌃ and no other window action
    // has it, else the reason is shown.
    void captureShortcut(const KeyboardShortcut& chord);

    OBButton* shortcutButton() const { return shortcutButton_; }
    ShortcutField* field() const { return field_; }
    // Per step, whether its caps were laid out under the text.
    QList<bool> keysBelowPerStep() const { return below_; }
    // The mark in front of a step: a check once finished, else a circle.
    QWidget* indicator(int step) const { return indicators_.value(step); }

private:
    PageState state_;
    OnboardingGridSteps::Signals signals_;
    double availableWidth_ = 0;
    OBButton* shortcutButton_ = nullptr;
    ShortcutField* field_ = nullptr;
    QList<bool> below_;
    QList<QWidget*> indicators_;
    // What the rows showed before, so a step that becomes finished brings its check in.
    std::optional<std::array<OnboardingGridSteps::State, 4>> shownStates_;
};

}  // namespace wendlow
