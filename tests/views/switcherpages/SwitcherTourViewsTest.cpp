/*
 * Runs the switcher's tour from the showing that starts it to its end, and checks a single card on
 * its own. Half a second after the picker is shown the shared SwitcherTour becomes active, puts a
 * card panel beside the switcher and answers the keys sent to the switcher's window. Escape or
 * passing the last step ends it and writes a seen flag to the defaults, which keeps the next
 * showing from starting it. The two tour tests rely on the state laid down in SetUp and on
 * env().advance for time, while the last one builds a TourCard from its Fields without any
 * switcher.
 */
#include "views/switcherpages/SwitcherTourViews.h"

#include "platform/Defaults.h"
#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "views/common/AccessibleControls.h"
#include "views/common/KeyText.h"
#include "views/switcherpages/TourViews.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace wendlow {
namespace WENDLOW_UNIT {

class SwitcherTourViewsTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
        desktop().input.setMouseLocation({700, 500});
        // Laid down before open(), because the tests expect the tour to start by itself: no key
        // pressed for a minute, and onboarding finished.
        desktop().input.setSecondsSinceLastKeyDown(60);
        env().defaults().setValue("hasCompletedOnboarding", true);
    }
    SpacePickerWindowController& picker() { return SpacePickerWindowController::shared(); }
    SpacePickerView* view() { return qobject_cast<SpacePickerView*>(picker().hostingView()); }
    void open() {
        SettingsManager::shared().setLastPickerViewMode("spaces");
        picker().show(100);
        env().runPending();
    }
    QStringList cardTexts() {
        QStringList texts;
        // The dynamic_cast gets at the QObject that qobject_cast needs. Both casts pass null
        // through, so without a card panel the list comes back empty.
        auto* panel = qobject_cast<SwitcherTourPanel*>(dynamic_cast<QObject*>(SwitcherTour::shared().cardPanel()));
        if (!panel) return texts;
        for (QLabel* l : panel->findChildren<QLabel*>()) texts << l->text();
        for (QPushButton* b : panel->findChildren<QPushButton*>()) texts << b->text();
        return texts;
    }
};

TEST_F(SwitcherTourViewsTest, OpeningTheSwitcherStartsTheTourAndEscapeEndsItForGood) {
    SwitcherTour& tour = SwitcherTour::shared();
    open();
    env().advance(0.45);
    // At 0.45 s the tour must not have started; the further 0.05 s makes the 0.5 s at which it
    // does.
    EXPECT_FALSE(tour.active());
    env().advance(0.05);
    ASSERT_TRUE(tour.active());
    ASSERT_TRUE(view());
    EXPECT_TRUE(view()->findChild<SwitcherTourBackdrop*>());
    EXPECT_TRUE(tour.targets.contains("search"));
    EXPECT_TRUE(tour.targets.contains("space0"));
    ASSERT_TRUE(tour.hole());
    ASSERT_NE(tour.cardPanel(), nullptr);
    // As a QRectF its right() is left plus width. QRect's own right() is one less, which would put
    // the 8 pt gap below off by one.
    const QRectF switcher(picker().window()->geometry());
    const QRectF card = tour.cardPanel()->frame();
    EXPECT_EQ(card.size(), QSizeF(316, 280));
    EXPECT_TRUE(card.left() == switcher.right() + 8 || card.right() == switcher.left() - 8)
        << "8 pt beside the switcher";
    EXPECT_TRUE(cardTexts().contains("1 of 8"));
    EXPECT_TRUE(cardTexts().contains("Find a Space"));
    // Assistive tools tell the card's window from the switcher's by its name, and reach its
    // buttons by theirs.
    auto* panel = dynamic_cast<SwitcherTourPanel*>(tour.cardPanel());
    ASSERT_TRUE(panel);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(panel);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->text(QAccessible::Name), "Switcher tour");
    // A widget given to deleteLater stays a child of the panel until this event is delivered, and
    // findChildren would list the old card's Skip and Next as well, four names instead of two.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a card replaced on the way
    QStringList buttons;
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b); a && a->role() == QAccessible::Button)
            buttons << a->text(QAccessible::Name);
    EXPECT_EQ(buttons, QStringList({"Skip", "Next"}));

    // Return on the first step moves on without switching Spaces; the numbers step follows.
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Goes to the widget with the focus, as a typed key would, and to the window itself when
    // nothing in it has the focus.
    QCoreApplication::sendEvent(picker().window()->focusWidget() ? picker().window()->focusWidget() : picker().window(), &ret);
    EXPECT_EQ(tour.currentStep().kind, SwitcherTourKind::numbers);
    // The step changes at once, but its card follows a little later, so time passes before the
    // texts are read.
    env().advance(0.2);
    EXPECT_TRUE(cardTexts().contains("Numbers"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(picker().window(), &escape);
    EXPECT_FALSE(tour.active());
    // The fallback is false, so this holds only if the tour really stored the flag.
    EXPECT_TRUE(env().defaults().boolValue("switcher.tourSeen.v1", false));
    EXPECT_TRUE(picker().isVisible()) << "the switcher stays open";
    // active() turns false straight away while the panel goes later; the backdrop is then gone
    // once the deferred deletes have been delivered.
    env().advance(0.3);
    EXPECT_EQ(tour.cardPanel(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view()->findChild<SwitcherTourBackdrop*>());

    // Seen: the next showing does not start it.
    picker().close();
    env().advance(0.5);
    open();
    // Twice the 0.5 s the tour takes to start, so being inactive here means that it was not
    // started rather than not yet due.
    env().advance(1);
    EXPECT_FALSE(tour.active());
}

// The keyboard alone walks the whole tour, and each step's card is read out as it shows with
// what the keys do while it stands: every key is the tour's, Return goes on where a step has
// no key of its own, the steps that teach a key go on with it.
TEST_F(SwitcherTourViewsTest, TheKeyboardWalksTheTourAndEachCardSaysWhatTheKeysDo) {
    installAccessibleControls();
    SwitcherTour& tour = SwitcherTour::shared();
    open();
    env().advance(0.5);
    ASSERT_TRUE(tour.active());
    auto* panel = dynamic_cast<SwitcherTourPanel*>(tour.cardPanel());
    ASSERT_TRUE(panel);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Window);
    // Finds the card by its visibility relative to the panel, after clearing out replaced cards
    // that await deletion. Two visible cards fail the test, and none gives null, which the caller
    // must check.
    const auto shownCard = [&]() -> TourCard* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TourCard* shown = nullptr;
        for (TourCard* c : panel->findChildren<TourCard*>())
            if (c->isVisibleTo(panel)) {
                EXPECT_EQ(shown, nullptr) << "one card at a time";
                shown = c;
            }
        return shown;
    };
    // Raised by 100 before each event, so the stamps run 1100, 1200 and so on and no two presses
    // share one.
    quint64 time = 1000;
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        event.setTimestamp(time += 100);  // each a press of its own
        QWidget* to = picker().window()->focusWidget() ? picker().window()->focusWidget() : picker().window();
        QCoreApplication::sendEvent(to, &event);
        // Lets the next step's card take over before shownCard() looks for it.
        env().advance(0.2);
    };
    int steps = 0;
    // A step that never moved on would loop for ever, so the walk stops after 12 rounds, more than
    // the 8 the cards count; the check after the loop then fails.
    while (tour.active() && steps < 12) {
        ++steps;
        const SwitcherTourKind kind = tour.currentStep().kind;
        SCOPED_TRACE(int(kind));
        TourCard* card = shownCard();
        ASSERT_NE(card, nullptr);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(card);
        EXPECT_EQ(read->role(), QAccessible::Notification);
        // For the first step this reads "1 of 8: Find a Space".
        EXPECT_EQ(read->text(QAccessible::Name),
                  QStringLiteral("%1 of %2: %3").arg(tour.displayNumber()).arg(tour.displayCount()).arg(tour.currentStep().title));
        EXPECT_TRUE(read->text(QAccessible::Description).contains(keyText("Esc ends the tour")))
            << read->text(QAccessible::Description).toStdString();
        const int before = tour.stepIndex();
        // A letter waits (or filters the list on the first step), and the step stays.
        press(Qt::Key_A, Qt::NoModifier);
        EXPECT_EQ(tour.stepIndex(), before);
        if (kind == SwitcherTourKind::spaceKey)
            press(Qt::Key_Return, Qt::MetaModifier);  // Super
        else if (kind == SwitcherTourKind::windowsTab)
            press(Qt::Key_2, Qt::MetaModifier);
        else
            press(Qt::Key_Return, Qt::NoModifier);
        // The last step has no later index to reach, so the tour's end counts instead. The index
        // need only grow, not grow by exactly one.
        EXPECT_TRUE(!tour.active() || tour.stepIndex() > before);
    }
    EXPECT_FALSE(tour.active()) << "ended at its last step";
    EXPECT_TRUE(env().defaults().boolValue("switcher.tourSeen.v1", false));
}

TEST_F(SwitcherTourViewsTest, CardShowsKeyCapsAndDoneOnTheLastStep) {
    TourCard::Fields f;
    f.number = 3;
    f.count = 8;
    f.title = "Space page";
    f.text = "Press ⌘↩ to open this Space's page.";
    // The "sf:" prefix marks a symbol: its label has no text and is named by what follows,
    // "arrow.up", while the other two caps show their characters.
    f.keys = {"⌘", "↩", "sf:arrow.up"};
    f.keysCaption = "try it";
    TourCard card(f);
    QStringList texts;
    for (QLabel* l : card.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("3 of 8"));
    EXPECT_TRUE(texts.contains("try it"));
    EXPECT_TRUE(texts.contains("⌘"));
    QStringList symbolNames;
    // An empty text is how the symbol cap is told from the other labels, so another label without
    // text would add a name and break the comparison.
    for (QLabel* l : card.findChildren<QLabel*>())
        if (l->text().isEmpty()) symbolNames << QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name);
    EXPECT_EQ(symbolNames, QStringList({"arrow.up"})) << "a symbol cap is named for assistive tools";
    EXPECT_EQ(card.nextTitle(), "Next");
    // The title depends on the number reaching the count: 3 of 8 gave "Next", 8 of 8 gives "Done".
    f.number = 8;
    EXPECT_EQ(TourCard(f).nextTitle(), "Done");
    int skips = 0;
    // Set after the card was built, so the button has to look up the callback when it is clicked.
    card.onSkip = [&] { ++skips; };
    for (QPushButton* b : card.findChildren<QPushButton*>()) {
        // The focus policy is a set of bits, so click and Tab focus are tested separately;
        // Qt::StrongFocus has both and would fail here.
        EXPECT_FALSE(b->focusPolicy() & Qt::ClickFocus) << "a click leaves the keyboard with the switcher";
        EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << "the keyboard and assistive tools reach it";
        if (b->text() == "Skip") b->click();
    }
    EXPECT_EQ(skips, 1);
}

}  // namespace
}  // namespace wendlow
