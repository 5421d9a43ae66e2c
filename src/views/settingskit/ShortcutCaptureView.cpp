#include "views/settingskit/ShortcutCaptureView.h"

#include "platform/KeyCodes.h"
#include "platform/KeyFormatter.h"
#include "platform/Platform.h"
#include "services/core/HotkeySuspension.h"

#include <QKeyEvent>
#include <QPointer>

namespace wendlow {

namespace {


// Keys that only modify others (both sides of ⌘ ⇧ ⌥ ⌃, caps lock, fn): pressed alone they
// are no chord.
bool isModifierKey(quint16 keyCode) { return keyCode >= 54 && keyCode <= 63; }

}  // namespace

void ShortcutCaptureView::Coordinator::capture(quint32 keyCode, quint32 modifiers,
                                                const std::optional<QString>& refusal) {
    const KeyboardShortcut chord{keyCode, modifiers};
    QPointer<Coordinator> self(this);
    platform::Platform::current().scheduler->post([self, chord, refusal] {
        if (self) {
            // A copy: stopping the recorder releases this view and its coordinator.
            const Recorder recorder = self->parent;
            if (recorder.setRecording) recorder.setRecording(false);
            if (refusal) {
                if (recorder.refuse) recorder.refuse(*refusal);
            } else if (recorder.onCapture) {
                recorder.onCapture(chord);
            }
        }
        HotkeySuspension::setRecordingShortcut(false);
    });
}

ShortcutCaptureView::ShortcutCaptureView(Recorder recorder, QWidget* parent)
    : QWidget(parent), coordinator_(new Coordinator) {
    coordinator_->setParent(this);
    coordinator_->parent = std::move(recorder);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("Shortcut capture"));
}

void ShortcutCaptureView::release() {
    delete coordinator_;
    coordinator_ = nullptr;
    hide();
    deleteLater();
}

bool ShortcutCaptureView::recording() const {
    if (!coordinator_) return false;
    const Recorder& r = coordinator_->parent;
    return r.isRecording && r.isRecording();
}

void ShortcutCaptureView::refresh(const Recorder& recorder) {
    if (!coordinator_) return;
    coordinator_->parent = recorder;
    if (!recording()) {
        hasDisabledHotkeys_ = false;
        return;
    }
    if (!hasDisabledHotkeys_) {
        hasDisabledHotkeys_ = true;
        HotkeySuspension::setRecordingShortcut(true);
    }
    // On every update, so the focus comes back whenever the recorder is redrawn.
    requestFocus();
}

void ShortcutCaptureView::requestFocus() {
    QPointer<ShortcutCaptureView> self(this);
    platform::Platform::current().scheduler->post([self] {
        if (self && self->isVisible()) self->setFocus(Qt::OtherFocusReason);
    });
}

void ShortcutCaptureView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!recording()) return;
    QPointer<ShortcutCaptureView> self(this);
    platform::Platform::current().scheduler->post([self] {
        if (self && self->recording() && self->isVisible()) self->setFocus(Qt::OtherFocusReason);
    });
}

bool ShortcutCaptureView::handleKey(const platform::KeyEventInfo& key, const platform::KeyboardLayout* layout) {
    if (!coordinator_) return false;
    if (!(key.flags & (platform::KeyFlag::ChordMask | platform::KeyFlag::AltGr))) return false;
    if (isModifierKey(key.keyCode) || key.keyCode == 0xFFFF) return false;
    const KeyboardShortcut chord{key.keyCode, platform::storedModifiers(key.flags)};
    std::optional<QString> refusal;
    if (key.has(platform::KeyFlag::AltGr)) {
        // The chord would be stored, and grabbed, without it: refused rather than kept short.
        using namespace platform::Modifier;
        const platform::KeyFormatter& names = platform::KeyFormatter::current();
        refusal = names.chord(chord.modifiers, QStringLiteral("AltGr+") + keyName(chord.keyCode, layout)) +
                  QStringLiteral(" cannot be a shortcut: AltGr only picks characters. Use ") +
                  names.choices(Control | Option | Command) + QStringLiteral(" instead.");
    } else {
        refusal = chord.typingProblem(layout);
    }
    coordinator_->capture(chord.keyCode, chord.modifiers, refusal);
    return true;
}

void ShortcutCaptureView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (!coordinator_) return;
    // The user went elsewhere: to another control or another window. A focus taken by the
    // program (a redraw, a popup) comes back at the next update instead.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
        if (const std::function<void(int)> leave = coordinator_->parent.leave) leave(0);
        break;
    default:
        break;
    }
}

bool ShortcutCaptureView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A chord wins over the window's own shortcuts while recording, and so does Escape,
        // which cancels the recording rather than closing a sheet.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                                Qt::AltModifier | Qt::MetaModifier |
                                                                Qt::GroupSwitchModifier)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        // Straight to the handler: Tab and Shift-Tab would otherwise move the focus.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void ShortcutCaptureView::keyPressEvent(QKeyEvent* event) {
    if (!coordinator_) return;
    // Copies: the recorder releases this view from inside either call.
    const Recorder recorder = coordinator_->parent;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && recorder.cancel) {
        recorder.cancel();
        event->accept();
        return;
    }
    // Shift+Tab is how the keyboard goes back, so it leaves rather than being recorded.
    const bool tab = event->key() == Qt::Key_Tab && mods == Qt::NoModifier;
    const bool backtab = event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
    if ((tab || backtab) && recorder.leave) {
        recorder.leave(tab ? 1 : -1);
        event->accept();
        return;
    }
    const platform::Platform& p = platform::Platform::current();
    if (handleKey(platform::keyEventInfo(*event, p.keyboard), p.keyboard))
        event->accept();
    else
        event->ignore();
}

}  // namespace wendlow

#include "moc_ShortcutCaptureView.cpp"
