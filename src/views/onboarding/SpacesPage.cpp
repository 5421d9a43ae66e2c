/*
 * Lets the user name the real Spaces and then try them out, as two phases of one page. back() and
 * next() switch the phase through changePhase(); layoutFor() computes the positions, place()
 * applies them, and the animations then only draw the way there. The rows are rebuilt whenever the
 * shared tracker reports a change of Spaces or displays. While the desktop reorders Spaces by use,
 * applyMruOff() blurs the content, covers it with a requirement card and disables Continue. Two
 * timers started in appear() watch that setting and the picker window, and the destructor cancels
 * them.
 */
#include "views/onboarding/SpacesPage.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/QuickSwitcherAllowed.h"
#include "services/core/SpaceOrder.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/onboarding/EdgeShadowScrollView.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/OnboardingSpaceRow.h"
#include "views/onboarding/SpacesTryOutCard.h"
#include "views/clips/WelcomeArea.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/common/Panel.h"

#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {

platform::Platform& plat() { return platform::Platform::current(); }

// The display heading: its symbol and "Display n".
QWidget* displayHeading(int displayIndex) {
    auto* row = new QWidget;
    // displayHeadings() finds the headings by this name.
    row->setObjectName(QStringLiteral("displayHeading"));
    auto* h = new QHBoxLayout(row);
    // The first display's heading sits flush at the top; a later one gets 8 above it, to part it
    // from the rows before.
    h->setContentsMargins(4, displayIndex == 1 ? 0 : 8, 0, 0);
    h->setSpacing(6);
    auto* icon = new QLabel(row);
    icon->setPixmap(QPixmap::fromImage(SymbolImages::image(displayIndex == 1 ? QStringLiteral("display")
                                                                               : QStringLiteral("display.2"),
                                                           11, 500, qColor(AppColors::textSecondary()))));
    h->addWidget(icon);
    QLabel* text = obLabel(QStringLiteral("Display %1").arg(displayIndex), 12, 600, AppColors::textSecondary(), false, row);
    text->setFont(obFont(12, 600, true));
    h->addWidget(text);
    h->addStretch(1);
    return row;
}

// The requirement card's backdrop: the page background at 55 % under a centred card.
class RequirementOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Partly see-through, so the blurred content still shows around the card.
        p.setBrush(obColor(AppColors::background(), 0.55));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

}  // namespace

// Works from its arguments alone and touches no widget. From a width of 540 the names and the card
// stand side by side; below that only one of them shows. At 672 the names phase gives a column of
// 420 at x 126, and the try-out phase gives a column of 270 at x 0 beside a card of 382 at x 290.
SpacesPage::Layout SpacesPage::layoutFor(double contentWidth, OnboardingSpacesPhase phase, bool reduceMotion) {
    Layout l;
    // The width is 0 until the container has set one; 640 is used then, as in place().
    const double W = contentWidth > 0 ? contentWidth : 640;
    // A factor on the sideways offsets: 0 takes the travel out under reduce motion.
    const double m = reduceMotion ? 0 : 1;
    const bool names = phase == OnboardingSpacesPhase::names;
    l.columnWidth = std::min(W, 420.0);
    l.wide = W >= 540;
    l.namesWidth = !names && l.wide ? 270 : l.columnWidth;
    // The 290 is the narrowed column of 270 and a gap of 20. At 540, the narrowest wide page, the
    // card gets 250.
    l.cardWidth = l.wide ? std::max(240.0, W - 290) : W;
    // Beside the names the card is compact on pages below 630, since 629 - 290 = 339. On a
    // single-column page it is compact only below 340.
    l.compact = l.cardWidth < 340;
    l.titleX = names ? (W - l.columnWidth) / 2 : 0;
    if (names) {
        l.namesOpacity = 1;
        l.namesScale = 1;
        l.namesX = (W - l.columnWidth) / 2;
        l.namesTakeClicks = true;
    } else if (l.wide) {
        l.namesOpacity = 0.45;
        l.namesScale = m == 0 ? 1 : 0.97;
        l.namesX = 0;
        l.namesTakeClicks = false;
    } else {
        l.namesOpacity = 0;
        l.namesScale = 1;
        // Fully past the left edge: on a page 500 wide the column is 420 wide and x is -460.
        l.namesX = -(40 + l.columnWidth) * m;
        l.namesTakeClicks = false;
    }
    l.cardOpacity = names ? 0 : 1;
    l.cardX = (l.wide ? 290 : 0) + (names ? 24 * m : 0);
    l.cardTakesClicks = !names;
    return l;
}

// Builds both phases, the footer and the requirement card up front. The timers and the Quick
// Switcher permission wait for appear(), so a page that is made but not shown affects neither.
SpacesPage::SpacesPage(std::function<void()> onBack, std::function<void()> onContinue, QWidget* parent)
    : OnboardingPage(parent),
      onBack_(std::move(onBack)),
      onContinue_(std::move(onContinue)),
      mruOff_(!spacesReorderByUse(plat())) {
    // The stage has no layout. The title, the names and the card are its direct children and get
    // their geometry from place(), which lets them overlap and slide.
    stage_ = new QWidget;
    // Title.
    title_ = new QWidget(stage_);
    auto* titleRow = new QHBoxLayout(title_);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    QLabel* name = obLabel(QStringLiteral("Name your "), 26, 700, AppColors::textPrimary(), false, title_);
    auto* word = new ToneWord(QStringLiteral("Spaces"), Tone::Spaces, title_);
    word->setFont(name->font());
    // Aligned by baseline, so the label and the drawn word read as one line.
    titleRow->addWidget(name, 0, Qt::AlignBaseline);
    titleRow->addWidget(word, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    // One heading with its whole text, not a label and a drawn word.
    setAccessibleRole(title_, QAccessible::Heading);
    title_->setAccessibleName(name->text() + word->text());
    setAccessibleLeaf(title_);

    // The names column.
    names_ = new QWidget(stage_);
    auto* namesColumn = new QVBoxLayout(names_);
    namesColumn->setContentsMargins(0, 0, 0, 0);
    namesColumn->setSpacing(8);
    QLabel* intro = obLabel(QStringLiteral("These are your real Spaces. You can name them anytime."), 13, 400,
                            AppColors::textSecondary(), true, names_);
    intro->setContentsMargins(0, 0, 0, 4);
    namesColumn->addWidget(intro);
    auto* rowsHolder = new QWidget;
    // rebuildRows() empties and refills this box, while the holder and its scroll view stay.
    rowsBox_ = new QVBoxLayout(rowsHolder);
    rowsBox_->setContentsMargins(0, 0, 0, 0);
    rowsBox_->setSpacing(4);
    rowsScroll_ = new EdgeShadowScrollView(rowsHolder, 250, names_);
    namesColumn->addWidget(rowsScroll_);
    QLabel* more = obLabel(QStringLiteral("Need more Spaces? Add them in your desktop's workspace settings. This list "
                                          "updates by itself."),
                           12, 400, AppColors::textSecondary(), true, names_);
    more->setContentsMargins(0, 4, 0, 0);
    namesColumn->addWidget(more);

    card_ = new SpacesTryOutCard(false, stage_);

    // Footer.
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(4);
    back_ = new OBButton(QStringLiteral("Back"), OBButton::Kind::Text);
    continue_ = new OBButton(QStringLiteral("Continue"), OBButton::Kind::Primary);
    connect(back_, &QAbstractButton::clicked, this, [this] { back(); });
    connect(continue_, &QAbstractButton::clicked, this, [this] { next(); });
    buttonRow->addWidget(back_);
    buttonRow->addWidget(continue_);
    footer_ = new OBFooter(2, QString(), AppColors::warning(), buttons);
    auto* page = new OBPage(stage_, footer_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The requirement card over the content (never over the footer).
    requirement_ = new RequirementOverlay(this);
    // The overlay is a child of the page, not of the stage, so neither the stage's blur nor its
    // block on mouse events reaches the card and its buttons.
    auto* centre = new QVBoxLayout(requirement_);
    centre->setAlignment(Qt::AlignCenter);
    auto* reqCard = new RoundedPanel(12, [] { return qColor(AppColors::cardBackground()); },
                                     [] { return qColor(AppColors::border()); }, requirement_);
    reqCard->setMaximumWidth(440);
    auto* reqColumn = new QVBoxLayout(reqCard);
    reqColumn->setContentsMargins(20, 20, 20, 20);
    reqColumn->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* warn = new QLabel(reqCard);
    warn->setPixmap(QPixmap::fromImage(
        SymbolImages::image(QStringLiteral("exclamationmark.triangle.fill"), 15, 400, qColor(AppColors::warning()))));
    head->addWidget(warn);
    head->addWidget(obLabel(QStringLiteral("Keep Spaces in a fixed order"), 15, 600, AppColors::textPrimary(), false, reqCard));
    head->addWidget(obLabel(QStringLiteral("Required"), 11, 500, AppColors::warning(), false, reqCard));
    head->addStretch(1);
    reqColumn->addLayout(head);
    reqColumn->addWidget(obLabel(
        QStringLiteral("Your desktop reorders your Spaces by recent use, so the Quick Switcher would take you to the "
                       "wrong one. In your desktop's settings, turn off the option that rearranges workspaces based "
                       "on most recent use."),
        13, 400, AppColors::textSecondary(), true, reqCard));
    auto* actions = new QHBoxLayout;
    howButton_ = new OBButton(QStringLiteral("Show me how"), OBButton::Kind::Text);
    connect(howButton_, &QAbstractButton::clicked, this, [this] { toggleShowHow(); });
    auto* open = new OBButton(QStringLiteral("Open desktop settings"), OBButton::Kind::PrimarySmall);
    connect(open, &QAbstractButton::clicked, this, [] { SpaceSwitcher::shared().openDockSettings(); });
    actions->addWidget(howButton_);
    actions->addStretch(1);
    actions->addSpacing(8);
    actions->addWidget(open);
    reqColumn->addLayout(actions);
    reqColumn->addWidget(obLabel(QStringLiteral("This closes on its own when the setting is off."), 11, 400,
                                 AppColors::textTertiary(), false, reqCard));
    centre->addWidget(reqCard);

    SpaceTracker& tracker = SpaceTracker::shared();
    // The tracker is shared, so the page is named as the receiver in these connections: they end
    // when the page goes.
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, [this] { rebuildRows(); });
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, [this] { rebuildRows(); });
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, [this] {
        const qint64 now = SpaceTracker::shared().currentSpaceID();
        // Only the first change away from the starting Space counts. Starting on 5, a move to 7
        // marks the jump, and a return to 5 changes nothing. The id is still 0 before appear() has
        // run, and changes are ignored then.
        if (!jumped_ && initialSpaceID_ != 0 && now != initialSpaceID_) {
            jumped_ = true;
            card_->setJumped(true);
        }
    });
    // The rows come first, so the heights that place() measures include them.
    rebuildRows();
    applyMruOff();
    place();
}

SpacesPage::~SpacesPage() {
    platform::Scheduler& s = *plat().scheduler;
    if (slowTick_) s.cancel(slowTick_);
    if (fastTick_) s.cancel(fastTick_);
    // Child widgets are destroyed only after this body, so the card still exists here and can end
    // a recording that is going on.
    card_->endRecordings();
}

void SpacesPage::showEvent(QShowEvent* event) {
    OnboardingPage::showEvent(event);
    // Show events can come more than once, but the timers and the starting Space must be set up
    // only once.
    if (!appeared_) appear();
}

void SpacesPage::appear() {
    appeared_ = true;
    // The Quick Switcher is allowed only while the Spaces keep a fixed order; slowTick() keeps
    // this in step afterwards.
    setQuickSwitcherAllowed(mruOff_);
    initialSpaceID_ = SpaceTracker::shared().currentSpaceID();
    if (mruOff_) SpaceSwitcher::shared().setHasAcknowledgedMRUTip(true);
    platform::Scheduler& s = *plat().scheduler;
    QPointer<SpacesPage> self(this);
    // The rows are looked up when the timer fires, not now, because a rebuild in between may have
    // replaced them.
    s.after(platform::seconds(0.5), [self] {
        if (!self) return;
        self->focusedSpaceIndex_ = 0;
        for (OnboardingSpaceRow* row : self->rows()) row->focusIndexChanged(0);
    }, this);
    // The order setting is polled once a second for as long as the page lives, the picker window
    // every 0.15 s until it is first seen open.
    slowTick_ = s.every(platform::seconds(1.0), [this] { slowTick(); }, this);
    fastTick_ = s.every(platform::seconds(0.15), [this] { fastTick(); }, this);
}

void SpacesPage::slowTick() {
    const bool off = !spacesReorderByUse(plat());
    // Acts only on a change; otherwise the blur would be made anew and the page placed again every
    // second.
    if (off == mruOff_) return;
    mruOff_ = off;
    setQuickSwitcherAllowed(off);
    if (off) SpaceSwitcher::shared().setHasAcknowledgedMRUTip(true);
    applyMruOff();
}

void SpacesPage::fastTick() {
    if (switcherOpened_) return;
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    if (!(picker.window() && picker.window()->isVisible())) return;
    // Stays set once the picker has been seen, so closing the picker does not take the step back.
    switcherOpened_ = true;
    card_->setSwitcherOpened(true);
    // Nothing is left to watch for.
    plat().scheduler->cancel(fastTick_);
    // 0 means no timer, so the destructor does not cancel it a second time.
    fastTick_ = 0;
}

// Reads the overlay's own hidden flag, which is right even while the page is not on screen;
// isVisible() would be false then.
bool SpacesPage::showsRequirement() const { return !requirement_->isHidden(); }

// Puts the page into one of two states by mruOff_: usable, or blurred and closed to the mouse
// under the requirement card. Back stays enabled in both, so the user can still go back.
void SpacesPage::applyMruOff() {
    requirement_->setVisible(!mruOff_);
    requirement_->raise();
    stage_->setAttribute(Qt::WA_TransparentForMouseEvents, !mruOff_);
    if (mruOff_) {
        // The stage owns its effect: setting null, or another effect, deletes the one before.
        stage_->setGraphicsEffect(nullptr);
    } else {
        auto* blur = new QGraphicsBlurEffect(stage_);
        blur->setBlurRadius(2);
        stage_->setGraphicsEffect(blur);
    }
    footer_->setHint(mruOff_ ? QString() : QStringLiteral("Turn off the desktop setting to continue"));
    continue_->setEnabled(mruOff_);
    place();
}

void SpacesPage::toggleShowHow() {
    showHow_ = !showHow_;
    howButton_->setText(showHow_ ? QStringLiteral("Hide video") : QStringLiteral("Show me how"));
    howButton_->updateGeometry();
}

void SpacesPage::back() {
    // From the try-out phase Back only returns to the names; the page is left from the names phase
    // alone.
    if (phase_ == OnboardingSpacesPhase::names) {
        if (onBack_) onBack_();
        return;
    }
    changePhase(OnboardingSpacesPhase::names);
}

void SpacesPage::next() {
    // The mirror of back(): the first press goes on to the try-out and the second leaves the page.
    if (phase_ == OnboardingSpacesPhase::tryIt) {
        if (onContinue_) onContinue_();
        return;
    }
    changePhase(OnboardingSpacesPhase::tryIt);
}

MotionCurve SpacesPage::pageAnimation() {
    // Reduce motion still gets a short ease-out for the fades, in place of the spring.
    return Motion::reduceMotion() ? MotionCurve::timed(CubicBezier::easeOut(), 0.12) : MotionCurve::springy(0.42, 0.86);
}

void SpacesPage::changePhase(OnboardingSpacesPhase phase) {
    // The columns are placed for the new phase at once; the animations only draw the way.
    const QRect namesFrom = names_->geometry();
    const bool namesShown = !names_->isHidden();
    const bool cardShown = !card_->isHidden();
    const bool wasDimmed = names_->graphicsEffect() != nullptr;
    phase_ = phase;
    place();
    const MotionCurve curve = pageAnimation();
    const bool moving = !Motion::reduceMotion();
    if (namesShown && !names_->isHidden()) {
        // Beside the card on a wide page: it narrows to the leading edge and dims, or back.
        const QRect namesTo = names_->geometry();
        if (namesTo != namesFrom) {
            // place() has already put the column at its goal, so it is set back to the old spot
            // and glides from there.
            names_->setGeometry(namesFrom);
            // Kept so that place() can stop it: a glide left running would go on writing its old
            // goal over a newer placement.
            namesGlide_ = Motion::animate(names_, "geometry", namesTo, curve);
        }
        // Only an effect that is new with this change fades, from 1 down to the 0.45 set by
        // place(). On the way back the effect is already removed, so only the geometry moves.
        if (auto* dim = qobject_cast<QGraphicsOpacityEffect*>(names_->graphicsEffect()); dim && !wasDimmed) {
            const double to = dim->opacity();
            dim->setOpacity(1);
            Motion::animate(dim, "opacity", to, curve);
        }
    } else if (!namesShown && !names_->isHidden()) {
        // Back from the left on a narrow page.
        EntranceEffect::play(names_, 0, curve, QPointF(moving ? -40 : 0, 0));
    }
    // The card comes in from 24 pt further right.
    if (!cardShown && !card_->isHidden()) EntranceEffect::play(card_, 0, curve, QPointF(moving ? 24 : 0, 0));
}

QList<OnboardingSpaceRow*> SpacesPage::rows() const { return rowsScroll_->widget()->findChildren<OnboardingSpaceRow*>(); }

QStringList SpacesPage::displayHeadings() const {
    QStringList list;
    // The symbol's label holds a pixmap and no text, so the check for text leaves one entry for
    // each heading.
    for (QWidget* w : rowsScroll_->widget()->findChildren<QWidget*>(QStringLiteral("displayHeading")))
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty()) list << l->text();
    return list;
}

void SpacesPage::rebuildRows() {
    // takeAt() hands over the layout item, which does not own its widget, so each is let go by
    // itself. The widget goes through deleteLater(), so a row whose own event led here stays valid
    // until the event loop runs again.
    while (QLayoutItem* item = rowsBox_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const SpaceTracker& tracker = SpaceTracker::shared();
    const QList<SpaceTracker::SpaceInfo>& spaces = tracker.allSpaces();
    auto indexOf = [&](qint64 id) {
        for (int i = 0; i < spaces.size(); ++i)
            if (spaces[i].id == id) return i;
        return -1;
    };
    // With a single display the rows stand alone, without a heading.
    if (tracker.allDisplays().size() >= 2) {
        for (const SpaceTracker::DisplayInfo& display : tracker.allDisplays()) {
            rowsBox_->addWidget(displayHeading(display.displayIndex));
            int position = 0;
            for (const SpaceTracker::SpaceInfo& space : spaces) {
                if (space.displayUUID != display.id) continue;
                // A row gets its place in the list of all Spaces, not its place on the display. If
                // the list runs A, B, A for displays A and B, the rows of A get 0 and 2 and the
                // row of B gets 1.
                const int found = indexOf(space.id);
                rowsBox_->addWidget(new OnboardingSpaceRow(space, found >= 0 ? found : position));
                ++position;
            }
        }
    } else {
        for (int i = 0; i < spaces.size(); ++i) rowsBox_->addWidget(new OnboardingSpaceRow(spaces[i], i));
    }
}

void SpacesPage::setContentWidth(double width) {
    OnboardingPage::setContentWidth(width);
    place();
}

void SpacesPage::resizeEvent(QResizeEvent* event) {
    OnboardingPage::resizeEvent(event);
    // The columns follow contentWidth(), but the requirement overlay follows the page's real size,
    // so a resize has to place things again as well.
    place();
}

// Sets the end state that layoutFor() gives for the present width and phase, with no movement of
// its own; changePhase() adds that afterwards. It can be called repeatedly, and runs on each
// change of width, size, phase or order setting.
void SpacesPage::place() {
    if (namesGlide_) namesGlide_->stop();  // placed at once from here
    const Layout l = layoutFor(contentWidth(), phase_, Motion::reduceMotion());
    const int titleHeight = title_->sizeHint().height();
    title_->setGeometry(int(l.titleX), 0, int(l.columnWidth), titleHeight);
    const int top = titleHeight + 8;
    // The text wraps, so the height depends on the width. A layout without height-for-width
    // answers with a negative number, and the size hint is used then.
    const int namesHeight = names_->heightForWidth(int(l.namesWidth)) > 0 ? names_->heightForWidth(int(l.namesWidth))
                                                                           : names_->sizeHint().height();
    names_->setGeometry(int(l.namesX), top, int(l.namesWidth), namesHeight);
    names_->setVisible(l.namesOpacity > 0);
    // Disabled and not merely dimmed, so the keyboard cannot reach the rows either.
    names_->setEnabled(l.namesTakeClicks);
    // Set before the height is asked for, so the height belongs to the form that will be shown.
    card_->setCompact(l.compact);
    const int cardHeight = card_->heightForWidth(int(l.cardWidth)) > 0 ? card_->heightForWidth(int(l.cardWidth))
                                                                       : card_->sizeHint().height();
    card_->setGeometry(int(l.cardX), top, int(l.cardWidth), cardHeight);
    card_->setVisible(l.cardOpacity > 0);
    const double W = contentWidth() > 0 ? contentWidth() : 640;
    // Only the columns that show count. With `top` at 42, names 330 high and a card 400 high, the
    // stage needs 372 in the names phase and 442 once the card is there.
    stage_->setMinimumSize(int(W), top + std::max(l.namesOpacity > 0 ? namesHeight : 0, l.cardOpacity > 0 ? cardHeight : 0));
    // Dimmed beside the card on a wide page.
    if (l.namesOpacity > 0 && l.namesOpacity < 1) {
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(names_->graphicsEffect());
        // An effect already in place is used again, so placing the page repeatedly does not
        // replace it.
        if (!dim) {
            dim = new QGraphicsOpacityEffect(names_);
            names_->setGraphicsEffect(dim);
        }
        dim->setOpacity(l.namesOpacity);
    } else {
        names_->setGraphicsEffect(nullptr);
    }
    if (QWidget* pageWidget = footer_->parentWidget()) {
        // Before the first layout pass the footer's top is still 0, and the parent's full height
        // is used until then.
        const int footerTop = footer_->geometry().top();
        requirement_->setGeometry(0, 0, width(), footerTop > 0 ? footerTop : pageWidget->height());
    }
}

}  // namespace wendlow

#include "moc_SpacesPage.cpp"
