/*
 * Shows a chord field with a trailing button and an error line, and runs the recording of one
 * chord. Whether a recorder records is not stored in it: it follows from the id in
 * ShortcutRecordingState, so starting and stopping only write that id, and the signal that follows
 * brings refresh() to create or release the capture view. A captured chord comes back through
 * captureSide() to handleCapture(), which ends in an error or in onSet. Stopping does not resume
 * the hotkeys by itself, so the paths that end a recording here call stopRecording() and then
 * resumeHotkeys().
 */
#include "views/settingskit/ShortcutRecorder.h"

#include "views/common/AccessibleControls.h"
#include "views/settingskit/SettingsRow.h"

#include "services/core/AppColors.h"
#include "services/core/AppearanceManager.h"
#include "platform/Hotkeys.h"
#include "platform/KeyboardLayout.h"
#include "platform/Platform.h"
#include "services/core/HotkeySuspension.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/ShortcutRecordingState.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

constexpr double kFieldMinWidth = 84;
constexpr double kFieldHeight = 24;
constexpr double kFieldPadding = 10;
constexpr double kFieldRadius = 6;
constexpr double kDotDiameter = 7;
constexpr double kDotSpacing = 6;
constexpr int kErrorMaxWidth = 240;

const DynamicColor& systemRed() {
    static const DynamicColor red = DynamicColor::dynamic(u"FF3B30", u"FF453A");
    return red;
}

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with an opacity
// of 0.1 ends at 0.05.
QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Asks for the tone on every call, so a changed tone shows at the next paint without being stored
// here.
QColor toneColorNow() { return qColor(toneAccent(currentSettingsTone())); }

// One source for the painted words, their measured width and fieldText(), so the field's size fits
// what is drawn in it.
QString recordingText() { return ShortcutRecorder::tr("Press shortcut…"); }

// The chord field: a borderless button drawn as a rounded field holding the chord, the
// placeholder or the recording mark.
// To the keyboard and assistive tools it is a button named for what the recorder records
// (the recorder's name, else its row's label) and the chord it shows.
class ChordField : public QAbstractButton, public AccessibleControl {
public:
    // The recorder is also the parent and deletes the field, which is why a plain pointer back to
    // it is enough.
    explicit ChordField(ShortcutRecorder* recorder) : QAbstractButton(recorder), recorder_(recorder) {
        setCursor(Qt::PointingHandCursor);
        // The keyboard reaches it; a click leaves the focus where it was, as before.
        setFocusPolicy(Qt::TabFocus);
        trackKeyboardFocus(this);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    // Takes the recorder's own accessible name first, then climbs the parents to a SettingsRow
    // with a label, and puts the shown text after it. A row labelled "Open" with an empty recorder
    // whose placeholder is "Record" reads "Open, Record"; without any name the shown text stands
    // alone.
    QString accessibleText() const override {
        QString subject = recorder_->accessibleName();
        // Climbing ends at the first text that is not empty, so a row with an empty label is
        // passed over for one further out.
        for (QWidget* w = recorder_->parentWidget(); subject.isEmpty() && w; w = w->parentWidget())
            if (auto* row = qobject_cast<SettingsRow*>(w)) subject = row->label();
        const QString shown = recorder_->fieldText();
        return subject.isEmpty() ? shown : subject + QStringLiteral(", ") + shown;
    }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    // The action's name is not looked at, since press is the only action offered. It takes the
    // same path as a mouse click and so toggles the recording.
    void doAccessibleAction(const QString&) override { click(); }

    // Content plus 10 on both sides, never below 84 and rounded up so no text is cut: content 50
    // wide asks for 70 and gets 84, content 80.5 wide asks for 100.5 and gets 101.
    QSize sizeHint() const override {
        return QSize(int(std::ceil(std::max(kFieldMinWidth, contentWidth() + 2 * kFieldPadding))), int(kFieldHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards on each side puts the 1 wide outline on whole pixels; drawn on the
        // bare rect, its outer half would fall outside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, kFieldRadius, kFieldRadius);
        p.fillPath(shape, recorder_->fieldFill());
        p.setPen(QPen(recorder_->fieldStroke(), 1));
        p.drawPath(shape);

        // The recording mark is dot, gap and words centred as one group. In a field 100 wide with
        // words 70 wide the group is 83, so the dot starts at 8.5 and the words at 21.5. This
        // branch returns early and so draws no focus ring.
        if (recorder_->isRecording()) {
            const QFont f = settingsFont(12);
            const double textWidth = QFontMetricsF(f).horizontalAdvance(recordingText());
            const double total = kDotDiameter + kDotSpacing + textWidth;
            double x = (width() - total) / 2;
            p.setPen(Qt::NoPen);
            p.setBrush(qColor(systemRed()));
            p.drawEllipse(QRectF(x, (height() - kDotDiameter) / 2, kDotDiameter, kDotDiameter));
            x += kDotDiameter + kDotSpacing;
            p.setFont(f);
            p.setPen(qColor(AppColors::textSecondary()));
            p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, recordingText());
            return;
        }
        const bool hasChord = recorder_->shortcut().has_value();
        p.setFont(hasChord ? settingsFont(13, 600, platform::FontDesign::Rounded) : settingsFont(12));
        p.setPen(qColor(hasChord ? AppColors::textPrimary() : AppColors::textSecondary()));
        p.drawText(rect(), Qt::AlignCenter, recorder_->fieldText());
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), kFieldRadius);
    }
    // QAbstractButton clicks on Space but not on Return or Enter, so those two are added here.
    // Other keys must still reach the base class, or Space would stop working.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) click();
        else QAbstractButton::keyPressEvent(event);
    }

private:
    // Has to use the same fonts and the same choice of cases as paintEvent(); if one changes
    // alone, the text no longer fits the field.
    double contentWidth() const {
        if (recorder_->isRecording())
            return kDotDiameter + kDotSpacing + QFontMetricsF(settingsFont(12)).horizontalAdvance(recordingText());
        const bool hasChord = recorder_->shortcut().has_value();
        const QFont f = hasChord ? settingsFont(13, 600, platform::FontDesign::Rounded) : settingsFont(12);
        return QFontMetricsF(f).horizontalAdvance(recorder_->fieldText());
    }

    ShortcutRecorder* recorder_;
};

// The control after the field: the text "Cancel" or a symbol, drawn when painted so it
// follows the light and dark appearance.
class TrailingButton : public QToolButton {
public:
    TrailingButton(ShortcutRecorder* recorder) : QToolButton(recorder), recorder_(recorder) {
        setCursor(Qt::PointingHandCursor);
        // Tab reaches it after the field; a click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
        trackKeyboardFocus(this);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Depends on the recorder's trailing() and on text(), so refresh() must set both before it
    // calls updateGeometry().
    QSize sizeHint() const override {
        if (recorder_->trailing() == ShortcutRecorder::Trailing::Cancel) {
            const QFontMetricsF m(settingsFont(12));
            return QSize(int(std::ceil(m.horizontalAdvance(text()))), int(std::ceil(m.height())));
        }
        return QSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        switch (recorder_->trailing()) {
        case ShortcutRecorder::Trailing::Cancel:
            p.setFont(settingsFont(12));
            p.setPen(qColor(AppColors::textSecondary()));
            p.drawText(rect(), Qt::AlignCenter, text());
            break;
        case ShortcutRecorder::Trailing::Clear:
        case ShortcutRecorder::Trailing::Remove:
            SymbolImages::draw(p, rect(), symbol(), 14, 400, qColor(AppColors::textTertiary()));
            break;
        case ShortcutRecorder::Trailing::None:
            break;
        }
        // Half the shorter side as radius makes the ring around a 16 by 16 symbol a circle and the
        // one around "Cancel" a capsule.
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), std::min(width(), height()) / 2.0);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) click();
        else QToolButton::keyPressEvent(event);
    }

private:
    // Only asked for Clear and Remove, so whatever is not Clear can take the minus.
    QString symbol() const {
        return recorder_->trailing() == ShortcutRecorder::Trailing::Clear ? QStringLiteral("xmark.circle.fill")
                                                                         : QStringLiteral("minus.circle.fill");
    }
    ShortcutRecorder* recorder_;
};

}  // namespace

ShortcutRecorder::ShortcutRecorder(ShortcutRecorderSetup setup, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), state_(&ShortcutRecordingState::shared()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->setContentsMargins(0, 0, 0, 0);
    field_ = new ChordField(this);
    trailingButton_ = new TrailingButton(this);
    line->addWidget(field_, 0, Qt::AlignVCenter);
    line->addWidget(trailingButton_, 0, Qt::AlignVCenter);
    column->addLayout(line);
    // Keeps the field and button at the right edge when the error line below is wider than they
    // are.
    column->setAlignment(line, Qt::AlignRight);

    errorLabel_ = new QLabel(this);
    errorLabel_->setWordWrap(true);
    errorLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    errorLabel_->setMaximumWidth(kErrorMaxWidth);
    errorLabel_->setFont(settingsFont(11));
    // A reason may contain text from elsewhere, such as a name with "<" in it; plain text shows it
    // as written instead of reading it as markup.
    errorLabel_->setTextFormat(Qt::PlainText);
    column->addWidget(errorLabel_, 0, Qt::AlignRight);

    // field_ is declared as a QWidget, which has no clicked signal; the cast holds because it was
    // created above as a ChordField.
    connect(static_cast<QAbstractButton*>(field_), &QAbstractButton::clicked, this, [this] { toggleRecording(); });
    // The role is read at the moment of the click, so this one connection serves the button
    // through all its changes.
    connect(trailingButton_, &QToolButton::clicked, this, [this] {
        switch (trailing_) {
        case Trailing::Cancel:
            cancelRecording();
            break;
        case Trailing::Clear:
            clearShortcut();
            break;
        case Trailing::Remove:
            removeShortcut();
            break;
        case Trailing::None:
            break;
        }
    });
    // Every recorder listens to the shared state. When another one starts, this is how the one
    // that was recording learns of it and releases its capture view.
    connect(state_, &ShortcutRecordingState::activeIDChanged, this, &ShortcutRecorder::refresh);
    // The error text's colour is resolved for the appearance now.
    connect(&AppearanceManager::shared(), &AppearanceManager::appearanceChanged, this, &ShortcutRecorder::refresh);
    // The chord is named in the layout in use: another layout renames it at once.
    if (platform::Platform::hasCurrent())
        if (platform::KeyboardLayout* layout = platform::Platform::current().keyboard)
            connect(layout, &platform::KeyboardLayout::layoutChanged, this, &ShortcutRecorder::refresh);
    // Gives the button, error line and field their first state; until then the button and the
    // label have not been hidden.
    refresh();
}

ShortcutRecorder::~ShortcutRecorder() {
    // Going away while recording is the same as being removed from the screen.
    if (state_) disconnect(state_, nullptr, this, nullptr);
    // The disconnect has to come first: stopRecording() makes the state emit activeIDChanged,
    // which would otherwise run refresh() on an object already being destroyed.
    if (isRecording()) {
        stopRecording();
        resumeHotkeys();
    }
}

// id_ is created non-null, so the null id that stands for no recording never matches a recorder.
bool ShortcutRecorder::isRecording() const { return state_ && state_->activeID() == id_; }

// Only changes what is shown: it calls none of the page's functions, so a page may call it from
// onSet without a loop. A shown error stays.
void ShortcutRecorder::setShortcut(const std::optional<KeyboardShortcut>& shortcut) {
    setup_.shortcut = shortcut;
    refresh();
}

void ShortcutRecorder::setError(std::optional<QString> error) {
    error_ = std::move(error);
    refresh();
}

// Only ever lifts the pause; the capture view is what sets it.
void ShortcutRecorder::resumeHotkeys() { HotkeySuspension::setRecordingShortcut(false); }

// The check keeps this recorder from ending a recording that has moved to another one. The signal
// is delivered before setActiveID() returns, so the capture view is normally released by then. The
// hotkeys stay paused until the caller or the capture view resumes them.
void ShortcutRecorder::stopRecording() {
    if (state_ && state_->activeID() == id_) state_->setActiveID(QUuid());
}

// Starting writes only the id; the refresh() this triggers creates the capture view. The old error
// is cleared first, so an earlier refusal does not stand under a new recording.
void ShortcutRecorder::toggleRecording() {
    if (isRecording()) {
        stopRecording();
        resumeHotkeys();
        return;
    }
    setError(std::nullopt);
    if (state_) state_->setActiveID(id_);
}

void ShortcutRecorder::cancelRecording() {
    // Both steps come before onCancel, because the page may drop this recorder there and nothing
    // in it may be used afterwards.
    stopRecording();
    resumeHotkeys();
    // Copies: a page may drop this recorder from inside its function.
    if (const std::function<void()> onCancel = setup_.onCancel) onCancel();
}

void ShortcutRecorder::leave(int step) {
    if (isRecording()) {
        stopRecording();
        resumeHotkeys();
    }
    // With 0 the focus has already gone elsewhere, and taking it back to the field would undo the
    // user's click.
    if (step == 0) return;
    // On from the field, as if the Tab had been pressed there.
    field_->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Sent, not posted, so the event may live on the stack: it is handled before sendEvent()
    // returns. Tab goes forward from the field; going back takes Key_Backtab with Shift, as a real
    // Shift+Tab arrives.
    QKeyEvent tab(QEvent::KeyPress, step > 0 ? Qt::Key_Tab : Qt::Key_Backtab,
                  step > 0 ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(field_, &tab);
}

// The chord stays on show until the page calls setShortcut() with none, because the recorder does
// not clear its own copy.
void ShortcutRecorder::clearShortcut() {
    setError(std::nullopt);
    if (const std::function<void()> onClear = setup_.onClear) onClear();
}

void ShortcutRecorder::removeShortcut() {
    if (const std::function<void()> onRemove = setup_.onRemove) onRemove();
}

// The page's validate runs first and its reason wins; the check against modifiers kept elsewhere
// is made only for a chord the page accepts. On a refusal onSet is not called and the earlier
// chord stays in the field.
void ShortcutRecorder::handleCapture(const KeyboardShortcut& chord) {
    std::optional<QString> refusal = setup_.validate ? setup_.validate(chord) : std::nullopt;
    if (!refusal && platform::Platform::current().hotkeys)
        refusal = chord.keptModifierProblem(platform::Platform::current().hotkeys->modifiersKeptElsewhere());
    if (refusal) {
        setError(std::move(refusal));
        return;
    }
    // Cleared before onSet, since the page may drop the recorder in that call.
    setError(std::nullopt);
    if (const std::function<void(const KeyboardShortcut&)> onSet = setup_.onSet) onSet(chord);
}

// Gives the capture view six functions in the order of Recorder's fields, which matters because
// the initialisers carry no names. Each holds a QPointer, so a call that comes after the recorder
// is gone does nothing, and the first then answers that nothing records.
ShortcutCaptureView::Recorder ShortcutRecorder::captureSide() {
    QPointer<ShortcutRecorder> self(this);
    return {
        [self] { return self && self->isRecording(); },
        [self](bool recording) {
            // Writing true has no effect: a recording starts only from toggleRecording() or
            // showEvent().
            if (self && !recording) self->stopRecording();
        },
        [self](const KeyboardShortcut& chord) {
            if (self) self->handleCapture(chord);
        },
        [self] {
            if (self) self->cancelRecording();
        },
        [self](int step) {
            if (self) self->leave(step);
        },
        [self](const QString& reason) {
            // The reason is shown as it comes, without validate, onSet or onCancel.
            if (self) self->setError(reason);
        },
    };
}

// Recording hides a stored chord, and a stored chord hides the placeholder. fieldFill() and
// fieldStroke() choose in the same order, so text and colours agree.
QString ShortcutRecorder::fieldText() const {
    if (isRecording()) return recordingText();
    if (setup_.shortcut) return setup_.shortcut->displayString();
    return setup_.placeholder;
}

QColor ShortcutRecorder::fieldFill() const {
    if (isRecording()) return withAlpha(qColor(systemRed()), 0.1);
    if (!setup_.shortcut) return qColor(AppColors::subtleFill());
    return withAlpha(toneColorNow(), 0.15);
}

QColor ShortcutRecorder::fieldStroke() const {
    if (isRecording()) return withAlpha(qColor(systemRed()), 0.35);
    if (!setup_.shortcut) return qColor(AppColors::border());
    return withAlpha(toneColorNow(), 0.3);
}

// Derives everything shown from the id, the setup and the error, so it can be called at any time
// and repeatedly. The trailing role comes first, because the button's text, size and painting read
// it.
void ShortcutRecorder::refresh() {
    const bool recording = isRecording();
    // The first role that fits wins. With both onClear and onRemove given on a clearable recorder,
    // a set chord offers Clear, and once the page has taken the chord away the same button offers
    // Remove.
    if (recording)
        trailing_ = Trailing::Cancel;
    else if (setup_.shortcut && setup_.clearable && setup_.onClear)
        trailing_ = Trailing::Clear;
    else if (setup_.onRemove)
        trailing_ = Trailing::Remove;
    else
        trailing_ = Trailing::None;

    QString words;
    if (trailing_ == Trailing::Cancel) words = tr("Cancel");
    if (trailing_ == Trailing::Clear) words = tr("Clear shortcut");
    if (trailing_ == Trailing::Remove) words = tr("Remove shortcut");
    // Cancel is drawn as words and needs no tooltip; the symbols have no words, so theirs go to
    // the tooltip. The accessible name gets them in both cases.
    trailingButton_->setText(trailing_ == Trailing::Cancel ? words : QString());
    trailingButton_->setToolTip(trailing_ == Trailing::Cancel ? QString() : words);
    trailingButton_->setAccessibleName(words);
    trailingButton_->updateGeometry();
    trailingButton_->update();
    trailingButton_->setVisible(trailing_ != Trailing::None);

    errorLabel_->setText(error_.value_or(QString()));
    QPalette pal = errorLabel_->palette();
    pal.setColor(QPalette::WindowText, qColor(AppColors::danger()));
    errorLabel_->setPalette(pal);
    // An error that is set but empty still shows the label; only an absent one hides it and frees
    // its space.
    errorLabel_->setVisible(error_.has_value());

    field_->updateGeometry();
    field_->update();
    // The field's accessible text is built from fieldText(), which may just have changed.
    announceNameChange(field_);

    if (recording) {
        if (!capture_) {
            capture_ = new ShortcutCaptureView(captureSide(), field_);
            capture_->setGeometry(field_->rect());
            capture_->lower();
            capture_->show();
        }
        // Repeated on every refresh, because the field may have changed size since the view was
        // created.
        capture_->setGeometry(field_->rect());
        capture_->refresh(captureSide());
    } else if (capture_) {
        // Released at once: a chord it still hands over afterwards reaches nobody. The
        // keyboard stays on this control rather than jumping elsewhere in the window.
        ShortcutCaptureView* capture = capture_;
        // Emptied before the focus moves: a refresh() reached from within the focus change then
        // finds no view and cannot release it twice.
        capture_ = nullptr;
        if (capture->hasFocus()) field_->setFocus(Qt::ShortcutFocusReason);
        capture->release();
    }
}

void ShortcutRecorder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored, and must not start a recording. Any other showing does start one if
    // startsRecording is set, not just the first.
    if (event->spontaneous()) return;
    if (setup_.startsRecording && state_) state_->setActiveID(id_);
}

void ShortcutRecorder::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising the window does not end the recording here; being hidden by the application does.
    // That path resumes the hotkeys but does not call onCancel.
    if (event->spontaneous()) return;
    if (isRecording()) {
        stopRecording();
        resumeHotkeys();
    }
}

}  // namespace wendlow

#include "moc_ShortcutRecorder.cpp"
