#pragma once

#include "platform/Platform.h"

#include <QObject>

class QWidget;

namespace wendlow {

// The text cursor blinks only while the user works in a watched text view: a few seconds after
// the last key or click, and at once when the view loses the keyboard or its window goes to
// the back, it stays lit, as desktop text fields do. The blink is the application's (Qt's flash
// time), so while it rests no text field of the app blinks; a key or click in a watched view
// brings it back. A desktop that turns the blink off keeps it off.
class CursorBlinkTimeout : public QObject {
    Q_OBJECT
public:
    static constexpr double timeout = 5.0;  // seconds after the last key or click

    static CursorBlinkTimeout& shared();
    CursorBlinkTimeout(platform::Platform& platform, QObject* parent = nullptr);
    // Gives the application its own blink back.
    ~CursorBlinkTimeout() override;

    // Follows the keys, clicks and focus of `view` for as long as it lives.
    void watch(QWidget* view);
    bool isBlinking() const { return blinking_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wake();
    void rest();

    platform::Platform& platform_;
    int flashTime_ = 0;  // the desktop's, in milliseconds
    bool blinking_ = true;
    platform::Scheduler::TimerId restTimer_ = 0;
};

}  // namespace wendlow
