#pragma once

#include "views/onboarding/OnboardingControls.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace wendlow {

class ShortcutCaptureView;

// A global shortcut shown as key caps, with a button that records a new one. While it
// records, the app's global hotkeys are paused; every way out (a capture, Cancel, the field
// going away) resumes them. It accepts whatever chord is pressed: its owner checks, stores
// and reports conflicts, and owns the recording flag.
class ShortcutField : public QWidget {
    Q_OBJECT
public:
    struct RecordingFlag {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };

    ShortcutField(const QStringList& parts, KeyCaps::Size size, const QString& emptyTitle, RecordingFlag recording,
                  std::optional<DynamicColor> tone, std::function<void(const KeyboardShortcut&)> onCapture,
                  QWidget* parent = nullptr);
    ~ShortcutField() override;

    void setParts(const QStringList& parts);
    void setConflict(const std::optional<QString>& conflict);
    // Redraws for the owner's recording flag.
    void refresh();

    void startRecording();
    void cancelRecording();
    // Runs when the field leaves the screen: ends a recording still going on.
    void endRecordingIfNeeded();

    // What is shown now.
    QString buttonTitle() const;
    bool showsPrompt() const;
    std::optional<QString> conflictText() const;
    ShortcutCaptureView* captureView() const { return capture_; }
    QAbstractButton* button() const { return button_; }
    KeyCaps* caps() const { return caps_; }
    // The recording dot's opacity now (it pulses unless motion is reduced).
    double dotOpacity() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool recording() const { return recording_.get && recording_.get(); }
    // The keyboard left the recording: +1 on to the next control, -1 back, 0 already elsewhere.
    void leaveRecording(int step);
    void setRecording(bool value);

    QStringList parts_;
    KeyCaps::Size size_;
    QString emptyTitle_;
    RecordingFlag recording_;
    std::optional<DynamicColor> tone_;
    std::function<void(const KeyboardShortcut&)> onCapture_;
    std::optional<QString> conflict_;
    bool shownRecording_ = false;

    QLabel* empty_;
    KeyCaps* caps_;
    QWidget* promptRow_;
    QWidget* dot_;
    ShortcutCaptureView* capture_ = nullptr;
    OBButton* button_;
    QLabel* conflictLabel_;
};

}  // namespace wendlow
