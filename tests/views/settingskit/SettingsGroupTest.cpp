/*
 * Lays out real settings rows, groups and pages and compares the resulting rectangles with fixed
 * numbers and with the constants the classes publish. The group and row tests size and show their
 * widgets, then activate the layout by hand, because the rectangles are only meaningful after that
 * pass. The page test instead reads the size hint and the mapped position of the group inside the
 * page.
 */
#include "views/settingskit/SettingsGroup.h"

#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SettingsPage.h"
#include "views/settingskit/SettingsRow.h"

#include <QLayout>
#include <QLabel>

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsGroupTest : public test::WendlowTest {};

TEST_F(SettingsGroupTest, TheHeaderStandsBesideTheBodyUnlessStackedOrNarrow) {
    struct Case {
        bool stacked;
        bool narrow;
        bool headerAbove;
    };
    // The header goes above the body when either flag is set, so only the first of the four
    // combinations expects it at the side.
    for (const Case& c : QList<Case>{{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "stacked " << c.stacked << " narrow " << c.narrow);
        QWidget root;
        // The flag is set on the root, not on the group, so the group has to find it through its
        // parent once it is attached below.
        SettingsEnvironment::setNarrow(&root, c.narrow);
        auto* group = new SettingsGroup(QStringLiteral("Title"), {.summary = QStringLiteral("Summary"), .stacked = c.stacked});
        group->addRow(new SettingsRow(QStringLiteral("Row"), new QLabel(QStringLiteral("x"))));
        group->setParent(&root);
        root.resize(700, 400);
        // heightForWidth() is -1 for a widget whose layout does not trade height for width; 200
        // stands in then.
        group->resize(700, group->heightForWidth(700) > 0 ? group->heightForWidth(700) : 200);
        root.show();
        // Qt would otherwise leave the layout pass to a posted event, and no event loop runs here.
        group->layout()->activate();
        EXPECT_EQ(group->isStackedNow(), c.headerAbove);
        if (c.headerAbove) {
            EXPECT_LT(group->header()->geometry().bottom(), group->body()->geometry().top());
        } else {
            EXPECT_EQ(group->header()->width(), SettingsGroup::headerWidth);
            // The body starts after the fixed header column and a gap of 28.
            EXPECT_EQ(group->body()->geometry().left(), SettingsGroup::headerWidth + 28);
        }
    }
}

TEST_F(SettingsGroupTest, RowsAreAtLeast42PointsAndDependentRowsIndent) {
    SettingsRow plain(QStringLiteral("Plain"), new QLabel(QStringLiteral("x")));
    SettingsRow dependent(QStringLiteral("Dependent"), new QLabel(QStringLiteral("x")), {.dependent = true});
    for (SettingsRow* row : {&plain, &dependent}) {
        // A height of 10 is asked for on purpose: the check below passes only if the row enforces
        // its own minimum.
        row->resize(500, 10);
        row->show();
        row->layout()->activate();
        EXPECT_GE(row->height(), SettingsRow::minimumRowHeight);
    }
    // Each label is mapped to its own row first, so the difference is the indent alone, however
    // deep the label is nested.
    EXPECT_EQ(dependent.labelWidget()->mapTo(&dependent, QPoint()).x() - plain.labelWidget()->mapTo(&plain, QPoint()).x(),
              SettingsRow::dependentIndent);
    EXPECT_EQ(dependent.control()->geometry().right(), plain.control()->geometry().right()) << "the control stays";
    EXPECT_FALSE(plain.infoButton());
    EXPECT_FALSE(plain.detailWidget()->isVisible());
}

TEST_F(SettingsGroupTest, APageCutsItsFirst16PointsAndItsLastPoint) {
    SettingsPage page;
    auto* first = new SettingsGroup(QStringLiteral("First"));
    page.addGroup(first);
    page.resize(700, 400);
    page.show();
    const int groupHeight = first->sizeHint().height();
    // 16 points cut at the top and 1 at the bottom make 17: a group 200 high gives a page 183
    // high.
    EXPECT_EQ(page.sizeHint().height(), groupHeight - 17);
    EXPECT_EQ(first->mapTo(&page, QPoint()).y(), -16);
}

}  // namespace
}  // namespace wendlow
