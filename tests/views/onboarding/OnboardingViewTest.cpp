/*
 * Drives the onboarding container through page changes and key presses, first with placeholder
 * pages that record when they are made, then with the real ones. A page request takes effect only
 * on a later turn, so each test asks for a page, runs the test environment's queue or clock, and
 * only then reads the page back. Tests that follow the keyboard activate the view first, because
 * Qt reports a focus widget only for an active window. Names typed on the Spaces page are read
 * back from the shared settings.
 */
#include "views/onboarding/OnboardingView.h"

#include "services/settings/SettingsManager.h"
#include "support/AccessibilityWalk.h"
#include "support/AnimationSteps.h"
#include "support/Printers.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Tone.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/WelcomeCard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>

using wendlow::OnboardingPage;
using wendlow::OnboardingView;

namespace WENDLOW_UNIT {

class OnboardingViewTest : public wendlow::test::WendlowTest {
protected:
    // Pages that only say which they are, so the container is tried alone.
    static OnboardingView::PageFactory plainPages(QList<int>* built) {
        // The lambda keeps the raw list pointer and writes to it whenever a page is made, so the
        // list has to outlive the view. The tests declare the list before the view, which destroys
        // it after.
        return [built](int page, const OnboardingView::PageActions&) {
            built->append(page);
            auto* p = new OnboardingPage;
            p->setObjectName(QString::number(page));
            return p;
        };
    }
};

TEST_F(OnboardingViewTest, GoToPageMovesOnTheNextTurnAndIgnoresTheShownPageAndOutsiders) {
    QList<int> built;
    int completions = 0;
    OnboardingView view([&] { ++completions; }, nullptr, plainPages(&built));
    EXPECT_EQ(view.page(), 0);
    view.goToPage(2);
    EXPECT_EQ(view.page(), 0) << "the page changes on the next turn";
    // Read while page() is still 0, so the direction already has to hold for the coming move from
    // 0 to 2.
    EXPECT_TRUE(view.forward());
    env().runPending();
    EXPECT_EQ(view.page(), 2);
    EXPECT_TRUE(view.showsNewTag());
    // Going from 2 to 1 is a step back, so the direction flips, and the new tag seen on page 2 has
    // to be gone on page 1.
    view.goToPage(1);
    env().runPending();
    EXPECT_FALSE(view.forward());
    EXPECT_FALSE(view.showsNewTag());
    // 1 is the page already shown; -1, 4 and 7 lie outside 0 to 3. The requests for 4 and 7 would
    // count as forward, so forward() staying false shows that a refused request is dropped before
    // the direction is touched.
    for (int target : {1, -1, 4, 7}) {
        view.goToPage(target);
        env().runPending();
        EXPECT_EQ(view.page(), 1);
        EXPECT_FALSE(view.forward()) << "not even the direction changes for " << target;
    }
    // The constructor makes page 0, and the two accepted moves make 2 and 1. The four refused
    // requests add no entry.
    EXPECT_EQ(built, (QList<int>{0, 2, 1})) << "every page is made afresh when entered";

    // The last page's continue is the completion, not a page change.
    view.goToPage(3);
    env().runPending();
    // Called directly, as the page's own button would call it, so no page widget is needed to
    // reach the completion.
    view.actionsFor(3).onContinue();
    EXPECT_EQ(completions, 1);
    // An unset onBack is how a page learns that it has no way back; the first and the last page
    // both get none.
    EXPECT_FALSE(view.actionsFor(3).onBack);
    EXPECT_FALSE(view.actionsFor(0).onBack);
}

TEST_F(OnboardingViewTest, ContentWidthLeaves88AndStopsAt672) {
    // The width less 88, held between 0 and 672: 763 gives 675 and is cut to 672, 760 gives
    // exactly 672, 700 gives 612, and 60 would give -28 and becomes 0.
    const struct {
        double width, content;
    } cases[] = {{763, 672}, {800, 672}, {760, 672}, {700, 612}, {60, 0}};
    for (const auto& c : cases) EXPECT_EQ(OnboardingView::contentWidth(c.width), c.content) << c.width;

    QList<int> built;
    OnboardingView view([] {}, nullptr, plainPages(&built));
    view.resize(700, 500);
    // Qt delivers the resize of a hidden widget only when it is shown, so the page learns its
    // width here and not at resize().
    view.show();
    EXPECT_EQ(view.currentPage()->contentWidth(), 612);
}

TEST_F(OnboardingViewTest, EveryPageShowsNamedControlsAndTheKeyboardNamesASpace) {
    wendlow::installAccessibleControls();
    wendlow::test::publishSpaces(env());
    // Pages in place at once: what is walked is drawn as it stays.
    desktop().appearance.setReduceMotion(true);
    OnboardingView view([] {});
    view.resize(800, 600);
    ASSERT_TRUE(wendlow::test::activate(&view));
    // The view starts on page 0, so the first pass asks for the page already shown and walks the
    // one made by the constructor.
    for (int page = 0; page < OnboardingView::totalPages; ++page) {
        SCOPED_TRACE(page);
        view.goToPage(page);
        // The page has come in, drawn as it stays.
        for (int i = 0; i < 8; ++i) {
            // Clock and animations are advanced in turn for several rounds, so a timer started by
            // a finished animation, or an animation started by a timer, gets to run as well.
            env().advance(1);
            wendlow::test::advanceAnimations(&view, 5000);
        }
        env().runPending();
        ASSERT_EQ(view.page(), page);
        EXPECT_EQ(wendlow::test::muteControls(&view), "");
        const QList<QWidget*> chain = wendlow::test::focusChain(&view);
        // An empty chain would let the loop below pass without checking a single stop.
        ASSERT_FALSE(chain.isEmpty());
        for (QWidget* stop : chain) {
            // Every stop of the keyboard is a control with a name, never a container.
            EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(stop)) << stop->metaObject()->className();
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name).isEmpty())
                << stop->metaObject()->className();
        }
        // The welcome cards' stops of one name (each card's clip and "See all features") tell
        // which card they belong to.
        QSet<QString> said;
        // Runs on the welcome page only; on the others the list is empty and the loop does
        // nothing.
        for (QWidget* stop : page == 0 ? chain : QList<QWidget*>()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(stop);
            // The bar keeps the two parts apart, so a name "ab" with description "c" does not read
            // the same as "a" with "bc". Two stops may share a name as long as their descriptions
            // differ.
            const QString both = iface->text(QAccessible::Name) + u'|' + iface->text(QAccessible::Description);
            EXPECT_FALSE(said.contains(both)) << both.toStdString();
            said.insert(both);
        }
        EXPECT_EQ(wendlow::test::unseenFocus(&view), "") << "each stop shows where the keyboard is";
        if (page == 0) {
            // The cards' drawn feature lines are in the tree with their ticks: checked items.
            QStringList texts;
            // Only items that are both checkable and checked are collected, so a feature line
            // drawn without its tick would be missing from the texts compared below.
            for (const wendlow::test::AccessibleNode& node : wendlow::test::accessibleTree(&view))
                if (node.role == QAccessible::CheckBox && node.state.checkable && node.state.checked) texts << node.name;
            for (wendlow::WelcomeArea area : {wendlow::WelcomeArea::Spaces, wendlow::WelcomeArea::Windows})
                for (const QString& line : wendlow::WelcomeCard::checks(area))
                    EXPECT_TRUE(texts.contains(line)) << line.toStdString();
        }
    }

    // On the Spaces page the keyboard alone names Spaces: type, Tab on to the next Space's
    // field (its colour tile between), type again; both names are kept.
    view.goToPage(1);
    // A full second covers both the page change and the focus, which the page hands to the first
    // field only some time after it appears.
    env().advance(1);
    // The page gives the first Space's field the keyboard.
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    ASSERT_EQ(field->accessibleName(), QStringLiteral("Name of Space 1 on Display 1"));
    field->setFocus(Qt::TabFocusReason);
    // Selecting the loaded text makes the typed name replace it instead of being added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Mail"));
    // Tab does two things here: it stores the first name and moves to that row's colour tile.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Color of Space 2 on Display 1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->accessibleName(), QStringLiteral("Name of Space 2 on Display 1"));
    next->selectAll();
    QTest::keyClicks(next, QStringLiteral("Code"));
    QTest::keyClick(next, Qt::Key_Return);
    env().runPending();
    // The first name was stored by leaving its field with Tab, the second by pressing Return, so
    // both ways are covered.
    EXPECT_EQ(wendlow::SettingsManager::shared().name(4, 1), QStringLiteral("Mail"));
    EXPECT_EQ(wendlow::SettingsManager::shared().name(5, 2), QStringLiteral("Code"));
}

// Each page reads as one heading with its whole text, and a page change puts the keyboard on
// the new page's first control, not nowhere.
TEST_F(OnboardingViewTest, EachPageHasOneHeadingAndTakesTheKeyboard) {
    wendlow::installAccessibleControls();
    wendlow::test::publishSpaces(env());
    desktop().appearance.setReduceMotion(true);
    OnboardingView view([] {});
    view.resize(800, 600);
    ASSERT_TRUE(wendlow::test::activate(&view));
    // Indexed by page number, which is why the size has to equal totalPages before the loop uses
    // it.
    const QStringList headings = {"Your desktops and windows, sorted.", "Name your Spaces", "Try the window grid",
                                  "You’re all set"};
    ASSERT_EQ(headings.size(), OnboardingView::totalPages);
    // Page 0 comes last because the view opens on it and a request for the shown page is ignored.
    // In this order each pass is a real page change, including the way back to the welcome page.
    for (int page : {1, 2, 3, 0}) {
        SCOPED_TRACE(page);
        view.goToPage(page);
        env().advance(1);
        ASSERT_EQ(view.page(), page);
        QStringList found;
        for (const wendlow::test::AccessibleNode& node : wendlow::test::accessibleTree(&view)) {
            if (node.role == QAccessible::Heading) found << node.name;
            // Client is the role Qt gives a plain widget by default, so a drawn word with that
            // role would be announced as an empty area instead of as text.
            EXPECT_FALSE(qobject_cast<wendlow::ToneWord*>(node.widget) && node.role == QAccessible::Client)
                << "a drawn word read as a filler: " << node.path.toStdString();
        }
        // Comparing whole lists fails for a missing heading, a second one and a wrong text alike.
        EXPECT_EQ(found, QStringList{headings[page]});
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the keyboard is nowhere";
        // isAncestorOf() is false for the widget itself, so the focus has to be on a control
        // inside the page and not on the page.
        EXPECT_TRUE(view.currentPage()->isAncestorOf(focus)) << focus->metaObject()->className();
        EXPECT_EQ(wendlow::test::silentStops({focus}), "");
    }
}

TEST_F(OnboardingViewTest, ReturnPressesTheFocusedButton) {
    wendlow::installAccessibleControls();
    OnboardingView view([] {});
    view.resize(800, 600);
    ASSERT_TRUE(wendlow::test::activate(&view));
    auto* welcome = view.currentPage()->findChild<wendlow::WelcomeGetStartedButton*>();
    ASSERT_TRUE(welcome);
    welcome->setFocus(Qt::TabFocusReason);
    QTest::keyClick(welcome, Qt::Key_Return);
    env().runPending();
    EXPECT_EQ(view.page(), 1) << "Get started";
    // Takes whichever button is found first, then the loop swaps it for the one labelled Back. If
    // there is none, the pointer is null or holds another button, and the assertion below catches
    // both cases.
    auto* back = view.currentPage()->findChild<wendlow::OBButton*>();
    for (wendlow::OBButton* b : view.currentPage()->findChildren<wendlow::OBButton*>())
        if (b->text() == QStringLiteral("Back")) back = b;
    ASSERT_TRUE(back && back->text() == QStringLiteral("Back"));
    back->setFocus(Qt::TabFocusReason);
    // The keypad's key is Qt::Key_Enter, a different code from the Qt::Key_Return used above, so a
    // button that handles only one of them would fail here.
    QTest::keyClick(back, Qt::Key_Enter, Qt::KeypadModifier);
    env().runPending();
    EXPECT_EQ(view.page(), 0) << "Back, with the keypad's Enter";
}

}  // namespace
