#pragma once

#include "services/settings/KeyboardShortcut.h"
#include "views/settingskit/ShortcutCaptureView.h"

#include <QColor>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace wendlow {

class ShortcutRecordingState;

// What a page gives a recorder. The recorder keeps no chord: the page stores an accepted one
// and hands it back through setShortcut().
struct ShortcutRecorderSetup {
    std::optional<KeyboardShortcut> shortcut = {};
    QString placeholder = {};
    bool clearable = false;
    // Why a chord cannot be used, in a short sentence; none when it can.
    std::function<std::optional<QString>(const KeyboardShortcut&)> validate = {};
    std::function<void(const KeyboardShortcut&)> onSet = {};
    std::function<void()> onClear = {};
    std::function<void()> onRemove = {};
    bool startsRecording = false;
    std::function<void()> onCancel = {};
};

// The one control with which settings pages record a chord for a global hotkey: it shows the
// chord, records on a click, checks a captured chord with the page's validate and hands an
// accepted one to onSet, or shows the refusal under the field. While it records the global
// hotkeys are paused (by its capture view) and resume only after the chord was handled.
// Only one recorder records at a time in the app. Main thread only.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    enum class Trailing { None, Cancel, Clear, Remove };

    explicit ShortcutRecorder(ShortcutRecorderSetup setup, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    QUuid id() const { return id_; }
    bool isRecording() const;
    std::optional<QString> error() const { return error_; }
    std::optional<KeyboardShortcut> shortcut() const { return setup_.shortcut; }
    void setShortcut(const std::optional<KeyboardShortcut>& shortcut);

    // A click on the chord field: stops (and resumes the hotkeys) while recording, else
    // clears the error and starts.
    void toggleRecording();
    // "Cancel": stops, resumes the hotkeys, then onCancel.
    void cancelRecording();
    void clearShortcut();
    void removeShortcut();
    // A chord from the capture view: validate, then the error or onSet.
    void handleCapture(const KeyboardShortcut& chord);
    // Stops only when this recorder is the one recording.
    void stopRecording();
    // The keyboard leaves while recording: stops and resumes the hotkeys (no onCancel), then
    // moves the focus on from the field, forward for +1 and back for -1.
    void leave(int step);

    // What is drawn now: the field's text, its fill and stroke, and the trailing control.
    QString fieldText() const;
    QColor fieldFill() const;
    QColor fieldStroke() const;
    Trailing trailing() const { return trailing_; }
    QWidget* chordField() const { return field_; }
    QToolButton* trailingButton() const { return trailingButton_; }
    QLabel* errorLabel() const { return errorLabel_; }
    ShortcutCaptureView* captureView() const { return capture_; }

    // Redraws from the current state; a recording recorder updates its capture view.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ShortcutCaptureView::Recorder captureSide();
    void setError(std::optional<QString> error);
    void resumeHotkeys();

    ShortcutRecorderSetup setup_;
    QUuid id_ = QUuid::createUuid();
    std::optional<QString> error_;
    QPointer<ShortcutRecordingState> state_;
    Trailing trailing_ = Trailing::None;

    QWidget* field_;
    QToolButton* trailingButton_;
    QLabel* errorLabel_;
    QPointer<ShortcutCaptureView> capture_;
};

}  // namespace wendlow
