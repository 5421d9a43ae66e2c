#pragma once

#include "platform/KeyEvents.h"
#include "services/settings/KeyboardShortcut.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// The invisible view behind a recording shortcut recorder's chord field. It takes the
// keyboard focus of its window, pauses the global hotkeys once (so a chord that is bound to
// one reaches it instead of firing), turns the first key pressed with Shift, Ctrl, Alt or Super
// into a chord and hands it to the recorder on a later turn of the main queue; a chord that
// cannot be a global hotkey (typing: Shift alone with a key that types a character; AltGr,
// which picks characters and has no place in a stored chord) ends the recording with the
// reason instead. Escape asks
// the recorder to cancel; Tab, Shift+Tab, a click elsewhere or the window losing the keyboard
// ask it to stop, so the hotkeys never stay off behind the user's back. It draws nothing and
// lets every click through to the field. Main thread only.
class ShortcutCaptureView : public QWidget {
    Q_OBJECT
public:
    // What the recorder hands over: whether it records (writing false stops it) and where
    // a captured chord goes.
    struct Recorder {
        std::function<bool()> isRecording;
        std::function<void(bool)> setRecording;
        std::function<void(const KeyboardShortcut&)> onCapture;
        // Escape: stop without a chord.
        std::function<void()> cancel = {};
        // The keyboard leaves: +1 for Tab, -1 for Shift+Tab (the recorder moves the focus on),
        // 0 when it already went elsewhere.
        std::function<void(int step)> leave = {};
        // A chord pressed that cannot be one, with the reason in a sentence: shown where the
        // recorder shows a refused chord.
        std::function<void(const QString& reason)> refuse = {};
    };

    // Holds the recorder's side for as long as the view lives; a chord handed over after the
    // view is gone reaches nobody.
    class Coordinator : public QObject {
    public:
        Recorder parent;
        // Queues the hand-over: stop recording, hand the chord over (or its refusal), then
        // resume the hotkeys (the last in every case, so they resume only after the chord was
        // checked and stored).
        void capture(quint32 keyCode, quint32 modifiers, const std::optional<QString>& refusal = std::nullopt);
    };

    ShortcutCaptureView(Recorder recorder, QWidget* parent = nullptr);

    // One update by the recorder: takes its current side, pauses the hotkeys the first time
    // it finds the recorder recording, and asks for the focus on a later turn.
    void refresh(const Recorder& recorder);
    // A key press: false (not taken) without one of the four chord modifiers (or AltGr), or
    // for a modifier key alone or a key without a position. `layout` names the keys and says
    // which type characters.
    bool handleKey(const platform::KeyEventInfo& key, const platform::KeyboardLayout* layout = nullptr);

    // Ends the view for good: a chord still queued reaches nobody, and the view goes away once
    // the event it may be handling has returned.
    void release();

    Coordinator* coordinator() const { return coordinator_; }
    bool hasDisabledHotkeys() const { return hasDisabledHotkeys_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void requestFocus();
    bool recording() const;

    Coordinator* coordinator_;
    bool hasDisabledHotkeys_ = false;
};

}  // namespace wendlow
