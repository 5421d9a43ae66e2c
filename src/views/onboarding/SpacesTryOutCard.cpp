/*
 * Builds the card on which the quick-switcher and jump-back shortcuts are shown and recorded, with
 * two check rows for progress reported from outside. A chord captured by a field goes to its
 * capture method, which asks SettingsManager for a conflict and stores the chord only when there
 * is none. refreshFields then reads the stored shortcuts back into both fields, so what they show
 * comes from the settings and not from the chord just pressed. The settings' change signals lead
 * to the same refresh. The recording flags live in the card, and the fields reach them through a
 * getter and a setter.
 */
#include "views/onboarding/SpacesTryOutCard.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/ShortcutField.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// The card shows and edits only the first picker shortcut. An empty list gives nullopt, which
// captureQuickSwitcher takes as "add" instead of "replace". The result is a copy, so it stays
// valid while the list it came from is changed.
std::optional<KeyboardShortcut> firstSwitcherShortcut() {
    const QList<KeyboardShortcut>& list = SettingsManager::shared().shortcuts();
    if (list.isEmpty()) return std::nullopt;
    return list.first();
}

// With the frame shape off, the line is just the Window colour filled in by autoFillBackground, 1
// px high.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, qColor(AppColors::border()));
    line->setPalette(p);
    return line;
}

}  // namespace

SpacesTryOutCard::SpacesTryOutCard(bool compact, QWidget* parent) : QWidget(parent), compact_(compact) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    QLabel* eyebrow = obLabel(QStringLiteral("NOW TRY IT"), 12, 700, AppColors::accent(), false, this);
    QFont f = eyebrow->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    eyebrow->setFont(f);
    column->addWidget(eyebrow);
    column->addWidget(obLabel(QStringLiteral("Press this shortcut to open the Quick Switcher, then pick another Space."),
                              16, 600, AppColors::textPrimary(), true, this));
    // The lambdas capture the card, and the field writes recording_ through them, so the card must
    // still be whole whenever a recording ends.
    switcherField_ = new ShortcutField(
        keyCapParts(firstSwitcherShortcut()), compact ? KeyCaps::Size::Medium : KeyCaps::Size::Large,
        QStringLiteral("Not set"), {[this] { return recording_; }, [this](bool v) { recording_ = v; }}, std::nullopt,
        [this](const KeyboardShortcut& c) { captureQuickSwitcher(c); }, this);
    column->addWidget(switcherField_);
    column->addWidget(divider(this));
    auto* jump = new QVBoxLayout;
    jump->setSpacing(6);
    jump->addWidget(obLabel(QStringLiteral("Jump back to your last Space"), 13, 600, AppColors::textPrimary(), false, this));
    jumpBackField_ = new ShortcutField(
        keyCapParts(SettingsManager::shared().toggleShortcut()), KeyCaps::Size::Small, QStringLiteral("Not set"),
        {[this] { return toggleRecording_; }, [this](bool v) { toggleRecording_ = v; }}, std::nullopt,
        [this](const KeyboardShortcut& c) { captureJumpBack(c); }, this);
    jump->addWidget(jumpBackField_);
    // Both buttons read "Change shortcut": the description tells a screen reader which one.
    switcherField_->button()->setAccessibleDescription(QStringLiteral("Quick Switcher"));
    jumpBackField_->button()->setAccessibleDescription(QStringLiteral("Jump back to your last Space"));
    jump->addWidget(obLabel(QStringLiteral("Press it to flip between the two Spaces you used last."), 12, 400,
                            AppColors::textSecondary(), true, this));
    column->addLayout(jump);
    column->addWidget(divider(this));
    auto* checks = new QVBoxLayout;
    checks->setSpacing(6);
    switcherRow_ = new CheckRow(QStringLiteral("Switcher opened"), false, 13, AppColors::success(), this);
    jumpedRow_ = new CheckRow(QStringLiteral("Jumped to another Space"), false, 13, AppColors::success(), this);
    checks->addWidget(switcherRow_);
    checks->addWidget(jumpedRow_);
    column->addLayout(checks);
    column->addWidget(obLabel(QStringLiteral("Tip: in the switcher, type a name or press its number."), 12, 400,
                              AppColors::textSecondary(), true, this));
    // Comes after the layout is installed, because setCompact reaches the margins through
    // layout().
    setCompact(compact);
    // The fields show the stored shortcuts live, whoever changes them.
    SettingsManager& settings = SettingsManager::shared();
    // The card is the context object, so Qt drops both connections when it is destroyed.
    connect(&settings, &SettingsManager::shortcutsChanged, this, [this] { refreshFields(); });
    connect(&settings, &SettingsManager::toggleShortcutChanged, this, [this] { refreshFields(); });
}

// Recordings end here and not in the fields' own destruction: QWidget deletes the children later,
// when the flags their lambdas write to are already gone.
SpacesTryOutCard::~SpacesTryOutCard() { endRecordings(); }

void SpacesTryOutCard::endRecordings() {
    switcherField_->endRecordingIfNeeded();
    jumpBackField_->endRecordingIfNeeded();
}

void SpacesTryOutCard::setCompact(bool compact) {
    compact_ = compact;
    const int pad = compact ? 16 : 22;
    layout()->setContentsMargins(pad, pad, pad, pad);
}

void SpacesTryOutCard::setSwitcherOpened(bool opened) { switcherRow_->setDone(opened); }
void SpacesTryOutCard::setJumped(bool jumped) { jumpedRow_->setDone(jumped); }

// Writes both fields whichever one changed. After a refused chord the field still shows the stored
// shortcut, next to the conflict.
void SpacesTryOutCard::refreshFields() {
    switcherField_->setParts(keyCapParts(firstSwitcherShortcut()));
    switcherField_->setConflict(conflict_);
    jumpBackField_->setParts(keyCapParts(SettingsManager::shared().toggleShortcut()));
    jumpBackField_->setConflict(toggleConflict_);
}

void SpacesTryOutCard::captureQuickSwitcher(const KeyboardShortcut& chord) {
    SettingsManager& settings = SettingsManager::shared();
    const std::optional<KeyboardShortcut> first = firstSwitcherShortcut();
    // The shortcut being replaced is left out of the check, otherwise recording the same chord
    // again would conflict with itself.
    const std::optional<QString> exclusion = first ? std::optional<QString>(first->id()) : std::nullopt;
    // Assigned before anything is stored, so a refresh set off by shortcutsChanged already sees
    // the new conflict state.
    conflict_ = settings.shortcutConflict(chord, std::nullopt, exclusion);
    if (!conflict_) {
        if (first)
            settings.replacePickerShortcut(*first, chord);
        else
            settings.addPickerShortcut(chord);
    }
    // Needed for a refused chord: no setting changes then, so no signal would bring the conflict
    // into the field.
    refreshFields();
}

void SpacesTryOutCard::captureJumpBack(const KeyboardShortcut& chord) {
    SettingsManager& settings = SettingsManager::shared();
    // There is a single jump-back shortcut, so storing needs no choice between add and replace;
    // its id is copied out before the setting changes.
    const std::optional<KeyboardShortcut>& current = settings.toggleShortcut();
    const std::optional<QString> exclusion = current ? std::optional<QString>(current->id()) : std::nullopt;
    toggleConflict_ = settings.shortcutConflict(chord, std::nullopt, exclusion);
    if (!toggleConflict_) settings.setToggleShortcut(chord);
    refreshFields();
}

void SpacesTryOutCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(AppColors::border()), 1));
    p.setBrush(qColor(AppColors::cardBackground()));
    // The half-pixel inset keeps the 1 px pen inside the widget: at 300 px wide the outline runs
    // from 0.5 to 299.5 and its stroke covers 0 to 300.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace wendlow

#include "moc_SpacesTryOutCard.cpp"
