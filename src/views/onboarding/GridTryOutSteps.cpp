/*
 * Shows the four steps for trying out the window grid, each with its mark, texts and keys. New
 * signals, a new width, a changed tiling setting and the shortcut actions all end in rebuild(),
 * which throws the rows away and makes them again from the current values. Whether a shortcut is
 * being recorded, and any conflict, is kept behind the PageState callbacks, so it outlasts the
 * rows. captureShortcut() takes the recorded chord, checks it and stores it in the tiling manager.
 */
#include "views/onboarding/GridTryOutSteps.h"
#include "views/common/KeyText.h"

#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/Tone.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/ShortcutField.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {

// The entry of the tiling manager's shortcut map that pickerShortcut() reads and captureShortcut()
// writes.
const QString kPicker = QStringLiteral("layout.picker");

// The step's mark: a check when finished, else an empty circle.
// Drawn at its own opacity and scale: the list around it may carry an effect already.
class StepIndicator : public QWidget {
    Q_OBJECT
    // How far the check has come in: it fades in growing from 0.4 of its size.
    Q_PROPERTY(double arrival READ arrival WRITE setArrival)
public:
    // Finished or not is fixed for the life of the mark; a change of state comes with a new mark
    // from rebuild(). The arrival starts at 1, so a mark stands in place unless rebuild() sets it
    // back to 0.
    StepIndicator(bool finished, double opacity, QWidget* parent)
        : QWidget(parent), finished_(finished), opacity_(opacity) {
        setFixedSize(16, 18);
    }
    double arrival() const { return arrival_; }
    void setArrival(double v) {
        arrival_ = v;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The two opacities multiply: a finished step at 0.55 whose check is halfway in is drawn
        // at 0.275. Only the opacity is clamped, so an arrival of 1.1 still grows the check to
        // 1.06.
        p.setOpacity(opacity_ * std::clamp(arrival_, 0.0, 1.0));
        const double grow = 0.4 + 0.6 * arrival_;
        // Moves the origin to the middle of the 16 x 18 box, so that the mark grows from its
        // centre and not from its corner.
        p.translate(8, 9);
        p.scale(grow, grow);
        p.translate(-8, -9);
        if (finished_) {
            p.setPen(QPen(qColor(toneColor(Tone::Windows)), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(3.5, 9.5), QPointF(6.5, 12.5), QPointF(12.5, 5.5)}));
        } else {
            p.setPen(QPen(qColor(AppColors::textTertiary()), 1.2));
            p.drawEllipse(QPointF(8, 9), 3.5, 3.5);
        }
    }

private:
    bool finished_;
    double opacity_;
    double arrival_ = 1;
};

// Returns the widget itself, so the call fits inside an addWidget(). At full opacity no effect is
// installed, which spares the off-screen drawing. The effect belongs to the widget.
QWidget* withOpacity(QWidget* w, double opacity) {
    if (opacity < 1) {
        auto* effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(opacity);
        w->setGraphicsEffect(effect);
    }
    return w;
}

}  // namespace

// Reads the drag settings at each call, so the text is right only as of the last rebuild; the
// constructor therefore rebuilds when either setting changes.
QString GridTryOutSteps::dropStepHint() {
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    // A drag alone shows no targets: the hint names the key that does, as it is set.
    return QStringLiteral("drag the title bar and ") +
           WindowTilingDragController::showTargetsPhrase(tiling.dragActivation(), tiling.dragModifier()) +
           QStringLiteral(", then drop it on a target or press 1, 2, 3…");
}

// The steps in the order shown. rebuild() pairs them by index with the four states of
// OnboardingGridSteps, so order and number must match on both sides.
QList<GridTryOutSteps::Step> GridTryOutSteps::steps(const std::optional<KeyboardShortcut>& picker) {
    return {
        {QStringLiteral("Show the grid"), std::nullopt, std::nullopt, keyCapParts(picker)},
        {QStringLiteral("Drop a window into a cell"), dropStepHint(), std::nullopt, {QStringLiteral("Drag")}},
        {QStringLiteral("Split a cell"),
         keyText(QStringLiteral("with the grid open, hold ⌘, then click a cell to split it or drag a divider")),
         QStringLiteral("Hold"), {keyText(QStringLiteral("⌘"))}},
        {QStringLiteral("Smart arrange"), QStringLiteral("places your windows for you, press again for another arrangement"),
         std::nullopt, {keyText(QStringLiteral("⌘")), keyText(QStringLiteral("↩"))}},
    };
}

// A rough width from the number of characters, known before a widget exists: 10 per character plus
// 16, at least 30 per key, and 5 between keys. Keys of one and four characters give 30 + 56 + 5 =
// 91.
double GridTryOutSteps::estimatedKeysWidth(const QStringList& keys) {
    if (keys.isEmpty()) return 0;
    double total = 0;
    for (const QString& k : keys) total += std::max(10.0 * k.size() + 16, 30.0);
    total += 5.0 * (keys.size() - 1);
    // The step with this single key also shows the word "Hold" before it, which needs room too.
    if (keys.size() == 1 && keys.first() == keyText(QStringLiteral("⌘"))) total += 40;
    return total;
}

// Decides whether the keys go under the text because too little width is left beside them. From
// the column go the mark (16), the gap after it (10) and the gap before the keys (12). With keys
// of 91, a width of 300 leaves 171 and they stay beside; 298 leaves 169 and they go below. A width
// of 0 or less counts as not known yet and is taken as 480.
bool GridTryOutSteps::keysBelow(double availableWidth, const QStringList& keys) {
    const double column = availableWidth > 0 ? std::min(availableWidth, 480.0) : 480.0;
    const double text = column - 16 - 10 - 12 - estimatedKeysWidth(keys);
    return text < 170;
}

// The picker's chord as set now, or nothing when the map has no entry for it.
std::optional<KeyboardShortcut> GridTryOutSteps::pickerShortcut() {
    const QMap<QString, KeyboardShortcut>& map = WindowTilingManager::shared().shortcuts();
    const auto it = map.constFind(kPicker);
    if (it == map.cend()) return std::nullopt;
    return *it;
}

GridTryOutSteps::GridTryOutSteps(PageState state, QWidget* parent) : QWidget(parent), state_(std::move(state)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    setAccessibleRole(this, QAccessible::List);
    setAccessibleName(QStringLiteral("Steps"));
    // The rows show the shortcut and the drag settings as text, so a change made elsewhere has to
    // rebuild them.
    for (auto changed : {&WindowTilingManager::shortcutsChanged, &WindowTilingManager::dragActivationChanged,
                         &WindowTilingManager::dragModifierChanged})
        connect(&WindowTilingManager::shared(), changed, this, [this] { rebuild(); });
    rebuild();
}

GridTryOutSteps::~GridTryOutSteps() {
    // The view can go while its field is still recording, so the recording is ended first.
    if (field_) field_->endRecordingIfNeeded();
}

void GridTryOutSteps::setSignals(const OnboardingGridSteps::Signals& s) {
    // A rebuild replaces each row and cuts off a check that is still coming in, so equal signals
    // are dropped.
    if (s == signals_) return;
    signals_ = s;
    rebuild();
}

void GridTryOutSteps::setAvailableWidth(double width) {
    // An unchanged width cannot move the keys, so it is not worth a rebuild.
    if (width == availableWidth_) return;
    availableWidth_ = width;
    rebuild();
}

void GridTryOutSteps::rebuild() {
    // A recording in progress keeps its field: the rows are rebuilt around it.
    if (field_ && state_.recording && state_.recording()) {
        // Only the key caps change here. New signals or a new width are already stored and show at
        // the next full rebuild.
        field_->setParts(keyCapParts(pickerShortcut()));
        return;
    }
    auto* column = static_cast<QVBoxLayout*>(layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deferred, as a rebuild may be running inside the click of a button in one of these
            // rows, which must live until its handler returns.
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting it does not delete its widget.
        delete item;
    }
    // The old field is still alive here, since its row goes only later; after this the pointer
    // must not be used again.
    if (field_) field_->endRecordingIfNeeded();
    field_ = nullptr;
    shortcutButton_ = nullptr;
    below_.clear();
    indicators_.clear();

    const std::optional<KeyboardShortcut> picker = pickerShortcut();
    const QList<Step> all = steps(picker);
    const std::array<OnboardingGridSteps::State, 4> states = OnboardingGridSteps::states(signals_);
    const DynamicColor tone = toneColor(Tone::Windows);
    for (int i = 0; i < all.size(); ++i) {
        const Step& step = all[i];
        const OnboardingGridSteps::State st = states[size_t(i)];
        const bool current = st == OnboardingGridSteps::State::current;
        const double textOpacity = current ? 1.0 : (st == OnboardingGridSteps::State::finished ? 0.55 : 0.4);
        // The keys of a later step stay stronger than its text (0.85 against 0.4), so they can be
        // read ahead of time.
        const double keysOpacity = current ? 1.0 : (st == OnboardingGridSteps::State::finished ? 0.6 : 0.85);
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("step%1").arg(i + 1));
        // An item of the steps, named by its title and checked once done; what it holds (the
        // shortcut's button) stays reachable inside it.
        setAccessibleRole(row, QAccessible::ListItem);
        row->setAccessibleName(step.title);
        row->setAccessibleDescription(st == OnboardingGridSteps::State::finished ? QStringLiteral("Done")
                                      : current                                   ? QStringLiteral("To do now")
                                                                                  : QStringLiteral("Later"));
        setAccessibleChecked(row, st == OnboardingGridSteps::State::finished);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        const bool finished = st == OnboardingGridSteps::State::finished;
        auto* indicator = new StepIndicator(finished, textOpacity, row);
        indicators_ << indicator;
        h->addWidget(indicator, 0, Qt::AlignTop);
        // A step just done: its check comes in with a scaling fade.
        if (finished && shownStates_ && (*shownStates_)[size_t(i)] != OnboardingGridSteps::State::finished) {
            indicator->setArrival(0);
            Motion::animate(indicator, "arrival", 1.0, CheckRow::doneAnimation());
            // The row is new and was made already checked, so the change from the old row has to
            // be announced by hand.
            QAccessible::State checked;
            checked.checked = true;
            announceStateChange(row, checked);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* textBlock = new QWidget(row);
        auto* tb = new QVBoxLayout(textBlock);
        tb->setContentsMargins(0, 0, 0, 0);
        tb->setSpacing(2);
        tb->addWidget(obLabel(step.title, 13.5, current ? 600 : 400, AppColors::textPrimary(), true, textBlock));
        if (step.detail) tb->addWidget(obLabel(*step.detail, 11.5, 400, AppColors::textSecondary(), true, textBlock));
        // Only the texts are dimmed; the shortcut button and the field are added next to this
        // block and keep their full strength.
        texts->addWidget(withOpacity(textBlock, textOpacity));
        if (i == 0) {
            shortcutButton_ = new OBButton(picker ? QStringLiteral("Change shortcut") : QStringLiteral("Set shortcut"),
                                           OBButton::Kind::Link, tone, row);
            shortcutButton_->setContentsMargins(-4, 0, 0, 0);
            connect(shortcutButton_, &QAbstractButton::clicked, this, [this] {
                // Set before the rebuild, which asks recording() whether to make the field. No
                // recording field exists yet, so the rebuild does not stop early.
                if (state_.setRecording) state_.setRecording(true);
                rebuild();
            });
            texts->addWidget(shortcutButton_, 0, Qt::AlignLeft);
            if (state_.recording && state_.recording()) {
                field_ = new ShortcutField(keyCapParts(picker), KeyCaps::Size::Small, QStringLiteral("Set shortcut"),
                                           {state_.recording, [this](bool v) {
                                                if (state_.setRecording) state_.setRecording(v);
                                            }},
                                           tone, [this](const KeyboardShortcut& c) { captureShortcut(c); }, row);
                texts->addWidget(field_);
            }
            if (state_.conflict) {
                if (const std::optional<QString> c = state_.conflict())
                    texts->addWidget(obLabel(*c, 11, 500, DynamicColor::dynamic(u"FF3B30", u"FF453A"), true, row));
            }
        }
        const bool below = !step.keys.isEmpty() && keysBelow(availableWidth_, step.keys);
        below_ << below;
        QWidget* keys = nullptr;
        if (!step.keys.isEmpty()) {
            keys = new QWidget(row);
            auto* kh = new QHBoxLayout(keys);
            kh->setContentsMargins(0, below ? 4 : 0, 0, 0);
            kh->setSpacing(6);
            if (step.prefix) kh->addWidget(obLabel(*step.prefix, 12, 500, AppColors::textSecondary(), false, keys));
            kh->addWidget(new KeyCaps(step.keys, KeyCaps::Size::Medium,
                                      current ? std::optional<DynamicColor>(tone) : std::nullopt, keys));
            keys->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            withOpacity(keys, keysOpacity);
        }
        // The same keys go either under the text or, further down, at the right of the row.
        if (keys && below) texts->addWidget(keys, 0, Qt::AlignLeft);
        h->addLayout(texts, 1);
        if (keys && !below) {
            h->addSpacing(2);
            h->addWidget(keys, 0, Qt::AlignTop);
        }
        column->addWidget(row);
    }
    // Kept for the next comparison. The early return above skips this, so a step finished during a
    // recording still gets its animation at the next full rebuild.
    shownStates_ = states;
}

// Checks a recorded chord and stores it. A refused chord leaves the map as it was and sets a
// conflict text, which the rebuild shows under the first step.
void GridTryOutSteps::captureShortcut(const KeyboardShortcut& chord) {
    auto setConflict = [this](const std::optional<QString>& c) {
        if (state_.setConflict) state_.setConflict(c);
    };
    // At least one of the mask's two bits must be set: 0x0300 leaves 0x0100 and passes, 0x0200
    // leaves 0 and is refused.
    if ((chord.modifiers & 0x1100) == 0) {
        setConflict(keyText(QStringLiteral("Include ⌘ or ⌃ in this shortcut.")));
        rebuild();
        return;
    }
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // A copy that is changed and then handed back whole, so the other actions keep their
    // shortcuts.
    QMap<QString, KeyboardShortcut> map = tiling.shortcuts();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The picker's own entry is no clash, so recording the same chord again is accepted.
        if (it.key() == kPicker) continue;
        if (it->keyCode == chord.keyCode && it->modifiers == chord.modifiers) {
            setConflict(QStringLiteral("That shortcut is already used for another window action."));
            rebuild();
            return;
        }
    }
    // Clears the text of an earlier refused try before the map is stored, as shortcutsChanged
    // leads to a rebuild that reads it.
    setConflict(std::nullopt);
    map.insert(kPicker, chord);
    tiling.setShortcuts(map);
    tiling.setShortcutsEnabled(true);
    rebuild();
}

}  // namespace wendlow

#include "GridTryOutSteps.moc"

#include "moc_GridTryOutSteps.cpp"
