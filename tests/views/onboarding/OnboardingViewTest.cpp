#include "views/onboarding/OnboardingView.h"

#include "services/settings/SettingsManager.h"
#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"

#include <QLineEdit>
#include <QTest>

using wendlow::OnboardingPage;
using wendlow::OnboardingView;

namespace WENDLOW_UNIT {

class OnboardingViewTest : public wendlow::test::WendlowTest {
protected:
    // Pages that only say which they are, so the container is tried alone.
    static OnboardingView::PageFactory plainPages(QList<int>* built) {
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
    EXPECT_TRUE(view.forward());
    env().runPending();
    EXPECT_EQ(view.page(), 2);
    EXPECT_TRUE(view.showsNewTag());
    view.goToPage(1);
    env().runPending();
    EXPECT_FALSE(view.forward());
    EXPECT_FALSE(view.showsNewTag());
    for (int target : {1, -1, 4, 7}) {
        view.goToPage(target);
        env().runPending();
        EXPECT_EQ(view.page(), 1);
        EXPECT_FALSE(view.forward()) << "not even the direction changes for " << target;
    }
    EXPECT_EQ(built, (QList<int>{0, 2, 1})) << "every page is made afresh when entered";

    // The last page's continue is the completion, not a page change.
    view.goToPage(3);
    env().runPending();
    view.actionsFor(3).onContinue();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(view.actionsFor(3).onBack);
    EXPECT_FALSE(view.actionsFor(0).onBack);
}

TEST_F(OnboardingViewTest, ContentWidthLeaves88AndStopsAt672) {
    const struct {
        double width, content;
    } cases[] = {{763, 672}, {800, 672}, {760, 672}, {700, 612}, {60, 0}};
    for (const auto& c : cases) EXPECT_EQ(OnboardingView::contentWidth(c.width), c.content) << c.width;

    QList<int> built;
    OnboardingView view([] {}, nullptr, plainPages(&built));
    view.resize(700, 500);
    view.show();
    EXPECT_EQ(view.currentPage()->contentWidth(), 612);
}

TEST_F(OnboardingViewTest, EveryPageShowsNamedControlsAndTheKeyboardNamesASpace) {
    wendlow::installAccessibleControls();
    wendlow::test::publishSpaces(env());
    OnboardingView view([] {});
    view.resize(800, 600);
    ASSERT_TRUE(wendlow::test::activate(&view));
    for (int page = 0; page < OnboardingView::totalPages; ++page) {
        view.goToPage(page);
        env().runPending();
        ASSERT_EQ(view.page(), page);
        EXPECT_EQ(wendlow::test::muteControls(&view), "") << "page " << page;
        EXPECT_FALSE(wendlow::test::focusChain(&view).isEmpty()) << "page " << page;
    }

    // On the Spaces page the keyboard alone names a Space: Tab to its field, type, Return.
    view.goToPage(1);
    env().runPending();
    QLineEdit* field = nullptr;
    for (QWidget* w : wendlow::test::focusChain(&view)) {
        field = qobject_cast<QLineEdit*>(w);
        if (field && field->accessibleName() == QStringLiteral("Name of Space 1")) break;
        field = nullptr;
    }
    ASSERT_TRUE(field);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Mail"));
    QTest::keyClick(field, Qt::Key_Return);
    env().runPending();
    EXPECT_EQ(wendlow::SettingsManager::shared().name(4, 1), QStringLiteral("Mail"));
}

}  // namespace
