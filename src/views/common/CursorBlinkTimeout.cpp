#include "views/common/CursorBlinkTimeout.h"

#include "services/core/Shared.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

namespace wendlow {

WENDLOW_DEFINE_SHARED(CursorBlinkTimeout)

CursorBlinkTimeout::CursorBlinkTimeout(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {}

CursorBlinkTimeout::~CursorBlinkTimeout() {
    if (restTimer_ && platform_.scheduler) platform_.scheduler->cancel(restTimer_);
    if (!blinking_) QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

void CursorBlinkTimeout::watch(QWidget* view) {
    if (!view) return;
    view->installEventFilter(this);
    // A scrolling text view takes its clicks on the viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) area->viewport()->installEventFilter(this);
}

bool CursorBlinkTimeout::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn: wake(); break;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate: rest(); break;
    default: break;
    }
    return false;
}

void CursorBlinkTimeout::wake() {
    if (flashTime_ <= 0) return;
    if (!blinking_) {
        blinking_ = true;
        // Every text view with a visible cursor picks the change up and blinks again.
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
    }
    if (!platform_.scheduler) return;
    if (restTimer_) platform_.scheduler->cancel(restTimer_);
    restTimer_ = platform_.scheduler->after(platform::seconds(timeout), [this] {
        restTimer_ = 0;
        rest();
    }, this);
}

void CursorBlinkTimeout::rest() {
    if (restTimer_ && platform_.scheduler) platform_.scheduler->cancel(restTimer_);
    restTimer_ = 0;
    if (!blinking_ || flashTime_ <= 0) return;
    blinking_ = false;
    // A flash time of 0 leaves the cursor lit and stops the views' blink timers.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

}  // namespace wendlow

#include "moc_CursorBlinkTimeout.cpp"
