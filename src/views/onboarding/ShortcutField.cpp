/*
 * Shows a shortcut as caps, or a title when there is none, and swaps them for a prompt while a new
 * chord is recorded. The recording flag lives with the owner: setRecording() calls the owner's
 * setter and then refresh(), which reads the flag back and brings the child widgets into line. An
 * owner that changes the flag by itself therefore has to call refresh(). The capture view is held
 * only while the prompt is up, and cancelRecording() and the destructor resume the global hotkeys.
 */
#include "views/onboarding/ShortcutField.h"

#include "services/core/AppColors.h"
#include "services/core/HotkeySuspension.h"
#include "views/common/QtColor.h"
#include "views/settingskit/ShortcutCaptureView.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// The recording dot: swings between full and 35 % opacity while motion is not reduced.
class RecordingDot : public QWidget {
public:
    RecordingDot(std::optional<DynamicColor> tone, QWidget* parent) : QWidget(parent), tone_(std::move(tone)) {
        setFixedSize(8, 8);
    }
    double opacity() const { return opacity_; }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // A show event can come again while the pulse runs, and that pulse is kept. Reduced motion
        // is read only here, so a change of it takes effect at the next show.
        if (Motion::reduceMotion() || pulse_) return;
        pulse_ = new QVariantAnimation(this);
        // One swing takes 1.6 s: full at the start, 0.35 after 0.8 s and full again at the end, so
        // the endless loop has no jump.
        pulse_->setDuration(1600);
        pulse_->setKeyValueAt(0, 1.0);
        pulse_->setKeyValueAt(0.5, 0.35);
        pulse_->setKeyValueAt(1, 1.0);
        pulse_->setEasingCurve(QEasingCurve::InOutSine);
        pulse_->setLoopCount(-1);
        connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            opacity_ = v.toDouble();
            update();
        });
        pulse_->start();
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        // Nothing runs while the dot is not on screen.
        delete pulse_;
        // Deleting the pulse also clears its guarded pointer, so the next show makes a new one,
        // starting from full opacity.
        opacity_ = 1;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity_);
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(tone_ ? *tone_ : AppColors::accent()));
        p.drawEllipse(rect());
    }

private:
    std::optional<DynamicColor> tone_;
    QPointer<QVariantAnimation> pulse_;
    double opacity_ = 1;
};

}  // namespace

// Makes the lasting children once; from then on refresh() shows, hides and relabels them. The
// refresh() at the end also covers a flag that is already set, in which case the field opens in
// the recording state.
ShortcutField::ShortcutField(const QStringList& parts, KeyCaps::Size size, const QString& emptyTitle,
                             RecordingFlag recordingFlag, std::optional<DynamicColor> tone,
                             std::function<void(const KeyboardShortcut&)> onCapture, QWidget* parent)
    : QWidget(parent),
      parts_(parts),
      size_(size),
      emptyTitle_(emptyTitle),
      recording_(std::move(recordingFlag)),
      tone_(tone),
      onCapture_(std::move(onCapture)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    empty_ = obLabel(emptyTitle_, 13, 400, AppColors::textTertiary(), false, this);
    caps_ = new KeyCaps(parts_, size_, std::nullopt, this);
    promptRow_ = new QWidget(this);
    auto* prompt = new QHBoxLayout(promptRow_);
    prompt->setContentsMargins(0, 0, 0, 0);
    prompt->setSpacing(8);
    dot_ = new RecordingDot(tone_, promptRow_);
    prompt->addWidget(dot_, 0, Qt::AlignVCenter);
    prompt->addWidget(obLabel(QStringLiteral("Press the new shortcut…"), 13, 400, AppColors::textSecondary(), false,
                              promptRow_));
    button_ = new OBButton(QString(), OBButton::Kind::Link, tone_, this);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (recording())
            cancelRecording();
        else
            startRecording();
    });
    row->addWidget(empty_);
    row->addWidget(caps_);
    row->addWidget(promptRow_);
    row->addStretch(1);
    row->addWidget(button_);
    column->addLayout(row);
    conflictLabel_ = obLabel(QString(), 11, 500, DynamicColor::dynamic(u"FF3B30", u"FF453A"), true, this);
    column->addWidget(conflictLabel_);
    refresh();
}

ShortcutField::~ShortcutField() {
    // The owner may already be gone: only the hotkeys are resumed here.
    if (shownRecording_) HotkeySuspension::setRecordingShortcut(false);
}

void ShortcutField::setParts(const QStringList& parts) {
    parts_ = parts;
    caps_->setParts(parts);
    refresh();
}

void ShortcutField::setConflict(const std::optional<QString>& conflict) {
    conflict_ = conflict;
    refresh();
}

void ShortcutField::refresh() {
    const bool rec = recording();
    if (!rec && capture_) {
        // The keyboard was on the capture: it goes back to the button, which now says the
        // chord, before the prompt hides (which would move it on by itself, and tell the
        // capture it was left).
        ShortcutCaptureView* capture = capture_;
        // Cleared before the focus moves, since losing the focus can call back into
        // leaveRecording() and refresh(), which must not find the old capture again.
        capture_ = nullptr;
        if (capture->hasFocus()) button_->setFocus(Qt::OtherFocusReason);
        capture->release();
    }
    // Remembered for the destructor, which cannot ask the owner for the flag.
    shownRecording_ = rec;
    // Just one of the three is shown: the prompt while recording, otherwise the title without
    // parts or the caps with them.
    empty_->setVisible(!rec && parts_.isEmpty());
    caps_->setVisible(!rec && !parts_.isEmpty());
    promptRow_->setVisible(rec);
    if (rec && !capture_) {
        ShortcutCaptureView::Recorder recorder;
        recorder.isRecording = [this] { return recording(); };
        recorder.setRecording = [this](bool value) { setRecording(value); };
        recorder.onCapture = onCapture_;
        // Escape stops without a chord; the keyboard leaving (Tab, a click elsewhere) stops too.
        recorder.cancel = [this] { cancelRecording(); };
        recorder.leave = [this](int step) { leaveRecording(step); };
        // A refusal puts its reason in the conflict line and does not touch the recording flag.
        recorder.refuse = [this](const QString& reason) { setConflict(reason); };
        capture_ = new ShortcutCaptureView(recorder, promptRow_);
        // The capture lies over the prompt row outside its layout, so its size is set by hand. It
        // also needs its own show(), because a child added to a visible parent stays hidden.
        capture_->setGeometry(promptRow_->rect());
        capture_->show();
        capture_->refresh(recorder);
    }
    button_->setText(buttonTitle());
    // The button reads as what it does and the chord the field holds, its value.
    const QString chord = parts_.join(QLatin1Char(' '));
    // The condition groups as "recording, or no chord". Parts Ctrl and K give "Change shortcut,
    // Ctrl K", while a recording gives just "Cancel".
    button_->setAccessibleName(rec || chord.isEmpty() ? buttonTitle() : buttonTitle() + QStringLiteral(", ") + chord);
    button_->updateGeometry();
    conflictLabel_->setText(conflict_.value_or(QString()));
    // Visibility follows whether there is a value, so an empty string would still show the line.
    conflictLabel_->setVisible(conflict_.has_value());
}

QString ShortcutField::buttonTitle() const {
    if (recording()) return QStringLiteral("Cancel");
    return parts_.isEmpty() ? QStringLiteral("Set shortcut") : QStringLiteral("Change shortcut");
}

bool ShortcutField::showsPrompt() const { return recording(); }

std::optional<QString> ShortcutField::conflictText() const { return conflict_; }

// The cast holds because dot_ is set once, in the constructor, to a RecordingDot. The header has
// only a QWidget pointer, as the class is local to this source.
double ShortcutField::dotOpacity() const { return static_cast<RecordingDot*>(dot_)->opacity(); }

void ShortcutField::setRecording(bool value) {
    // Without a setter the flag stays as it is, and refresh() then shows what the getter says
    // rather than the value asked for.
    if (recording_.set) recording_.set(value);
    refresh();
}

void ShortcutField::startRecording() { setRecording(true); }

void ShortcutField::cancelRecording() {
    // This takes the capture down through refresh() first; the hotkeys are resumed after that.
    setRecording(false);
    HotkeySuspension::setRecordingShortcut(false);
}

void ShortcutField::leaveRecording(int step) {
    QWidget* from = button_;
    cancelRecording();
    if (step == 0) return;
    // On to the control after the field (Tab) or before it (Shift+Tab).
    QWidget* next = step > 0 ? from->nextInFocusChain() : from->previousInFocusChain();
    // The focus chain is a ring, so the walk ends at the latest when it is back at the button, and
    // the focus then stays where cancelRecording() left it. The field's own children are skipped,
    // or Tab would land inside the field again.
    while (next && next != from) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() && !isAncestorOf(next)) {
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        next = step > 0 ? next->nextInFocusChain() : next->previousInFocusChain();
    }
}

void ShortcutField::endRecordingIfNeeded() {
    // Without the check, every plain hide would call the owner's setter and change the hotkey
    // state, which is shared.
    if (recording()) cancelRecording();
}

void ShortcutField::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance when the window is minimised,
    // and leaves the recording on. A hide by the app itself ends it.
    if (!event->spontaneous()) endRecordingIfNeeded();
}

}  // namespace wendlow

#include "moc_ShortcutField.cpp"
