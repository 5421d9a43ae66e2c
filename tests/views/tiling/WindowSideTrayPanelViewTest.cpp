#include "views/tiling/WindowSideTrayPanelView.h"

#include "services/windowlayout/ArrangeDesktop.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/sidetray/WindowSideTraySurfaces.h"
#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/tiling/WindowHoverCardView.h"
#include "views/tiling/WindowSideTrayCard.h"
#include "views/tiling/WindowSideTrayPanels.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace wendlow {
namespace WENDLOW_UNIT {

class WindowSideTrayPanelViewTest : public test::WendlowTest {
protected:
    // The texts of the group headers of a panel listing groups of these names.
    QStringList headers(const QStringList& names) {
        WindowSideTrayPanelLayout layout;
        layout.frame = QRectF(12, 18, 228, 700);
        layout.listTop = 68;
        layout.listHeight = 582;
        layout.documentHeight = 8 + 62 * names.size();
        for (const QString& name : names) layout.groups.append(WindowSideTrayGroupLayout{name, false, 0, {}});
        WindowSideTrayPanelView view(env().platform(), layout);
        QStringList out;
        for (const QLabel* l : view.findChildren<QLabel*>())
            if (l->font().weight() == QFont::DemiBold && l->geometry().left() == 56) out << l->text();
        return out;
    }
};

// A name that fits beside its count shows whole; only one too long for the row is cut.
TEST_F(WindowSideTrayPanelViewTest, GroupHeadersUseTheRowUpToTheirCount) {
    const QString longName = QStringLiteral("A Very Long Application Name Indeed");
    const QStringList shown = headers({QStringLiteral("Terminal Probe"), QStringLiteral("XCalc"), longName});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("Terminal Probe"));
    EXPECT_EQ(shown[1], QStringLiteral("XCalc"));
    EXPECT_TRUE(shown[2].endsWith(QChar(0x2026))) << shown[2].toStdString();
}

// The introduction's text is whole above its "Got it" button, at the card's fixed size,
// whatever the font makes of its lines.
TEST_F(WindowSideTrayPanelViewTest, TheIntroductionsTextEndsAboveItsButton) {
    for (const bool tracking : {false, true}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        WindowSideTrayPanelLayout layout;
        layout.frame = QRectF(12, 18, 228, 700);
        layout.tracking = tracking;
        layout.introduction = true;
        layout.listTop = WindowSideTrayRules::listTop(tracking, true);
        layout.listHeight = WindowSideTrayRules::listHeight(700, tracking, true);
        layout.documentHeight = layout.listHeight;
        WindowSideTrayPanelView view(env().platform(), layout);
        const QLabel* body = nullptr;
        for (const QLabel* l : view.findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Hover a window"))) body = l;
        const QPushButton* gotIt = nullptr;
        for (const QPushButton* b : view.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Got it")) gotIt = b;
        ASSERT_TRUE(body && gotIt);
        EXPECT_LE(body->heightForWidth(body->width()), body->height()) << "its last lines are cut";
        EXPECT_LE(body->geometry().bottom(), gotIt->geometry().top());
    }
}

// A tray of two windows of two apps, shown by the real panels.
class WindowSideTrayAccessibilityTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        startTilingWithoutGaps();
        installAccessibleControls();
        panels = std::make_unique<WindowSideTrayPanels>(platform::Platform::current());
        tray().setSurfaces(panels.get());
        open(9001, 1, QRectF(100, 100, 400, 300));
        open(9002, 2, QRectF(600, 200, 500, 300));
        tiling().applySpaceGrid(std::nullopt);
        tiling().openGrid(tiling().currentLayout());
        tiling().openSideTray();
        env().runPending();
        runUntil([&] { return tray().active() && !tray().preparing(); });
        env().runPending();
    }
    void TearDown() override {
        tiling().closeGrid(false);
        tray().setSurfaces(nullptr);
        panels.reset();
        ArrangeTest::TearDown();
    }
    WindowSideTray& tray() { return WindowSideTray::shared(); }
    void runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 12000 && !done(); ++i) env().clock().advance(5ms);
        ASSERT_TRUE(done());
    }
    // Where a placement of a window from the tray put it, in unit cells; none before one.
    std::optional<QRectF> placedIn(quint32 id) {
        if (!tray().placed().contains(id)) return std::nullopt;
        return tray().placed().value(id).fraction;
    }
    QRectF cell(int index) { return tiling().openGridLayout()->cells.value(index); }
    void placementEnds() {
        runUntil([&] { return !tray().placing(); });
        settle();
    }

    std::unique_ptr<WindowSideTrayPanels> panels;
};

TEST_F(WindowSideTrayAccessibilityTest, TheTrayIsAListOfCardsNamedByTitleAndAppThatPlaceTheirWindows) {
    Panel* panel = panels->trayPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(test::muteControls(panel), "");
    const QList<test::AccessibleNode> tree = test::accessibleTree(panel);
    EXPECT_NE(test::findNode(tree, QAccessible::List, QStringLiteral("Windows")), nullptr);
    for (const QString& app : {QStringLiteral("App 1"), QStringLiteral("App 2")}) {
        const test::AccessibleNode* header = test::findNode(tree, QAccessible::Heading, app);
        ASSERT_NE(header, nullptr) << app.toStdString();
        EXPECT_EQ(header->interface->text(QAccessible::Description), QStringLiteral("1 window"));
    }
    const test::AccessibleNode* card = test::findNode(tree, QAccessible::ListItem, QStringLiteral("Window 9001, App 1"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->state.focusable);
    EXPECT_TRUE(card->state.selectable);
    EXPECT_FALSE(card->state.selected);
    EXPECT_NE(test::findNode(tree, QAccessible::ListItem, QStringLiteral("Window 9002, App 2")), nullptr);
    EXPECT_NE(test::findNode(tree, QAccessible::Button, QStringLiteral("Close Window 9001")), nullptr);
    EXPECT_NE(test::findNode(tree, QAccessible::Button, QStringLiteral("Finish · Esc")), nullptr);

    // The press action places the card's window in the first cell, as the key 1 does.
    ASSERT_TRUE(card->actions.contains(QAccessibleActionInterface::pressAction()));
    card->interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(placedIn(9001), std::optional<QRectF>(cell(0)));
    placementEnds();
}

TEST_F(WindowSideTrayAccessibilityTest, TheKeyboardAloneWalksTheCardsAndPlacesTheirWindows) {
    ASSERT_GE(tiling().openGridLayout()->cells.size(), 2);
    // The tray's own panel never takes the keyboard from the user's app; the same view in a
    // window that does shows the route.
    WindowSideTrayPanelView view(platform::Platform::current(), tray().lastPanel());
    ASSERT_TRUE(test::activate(&view));
    const QList<WindowSideTrayCard*>& cards = view.cards();
    ASSERT_EQ(cards.size(), 2);

    // Tab reaches each card, then its close button, in list order.
    const QList<QWidget*> chain = test::focusChain(&view);
    const qsizetype first = chain.indexOf(cards[0]), second = chain.indexOf(cards[1]);
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(chain.value(first + 1)->accessibleName(), QStringLiteral("Close Window 9001"));

    // The arrows step between cards, the card with the focus is the selected one, and Space
    // places it in the first cell.
    cards[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cards[0], Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), cards[1]);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(cards[1])->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(cards[0])->state().selected);
    QTest::keyClick(cards[1], Qt::Key_Space);
    EXPECT_EQ(placedIn(9002), std::optional<QRectF>(cell(0)));
    placementEnds();

    // A number key places the focused card in that cell; one past the grid's cells does nothing.
    QTest::keyClick(cards[1], Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), cards[0]);
    QTest::keyClick(cards[0], Qt::Key_2);
    EXPECT_EQ(placedIn(9001), std::optional<QRectF>(cell(1)));
    placementEnds();
    QTest::keyClick(cards[0], Qt::Key_0);
    EXPECT_FALSE(tray().placing());
    EXPECT_EQ(placedIn(9001), std::optional<QRectF>(cell(1)));
}

// The preview's key caps are pictures of their digits; pressing one is its number key for
// the card under the pointer.
TEST_F(WindowSideTrayAccessibilityTest, ThePreviewsKeyCapsAreNamedAndPlaceTheHoveredWindow) {
    WindowHoverCardView preview(QImage(), QSizeF(300, 200), 3, false);
    preview.resize(400, 320);
    ASSERT_TRUE(test::activate(&preview));
    EXPECT_EQ(test::muteControls(&preview), "");
    const QList<test::AccessibleNode> tree = test::accessibleTree(&preview);
    for (const QString& digit : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        EXPECT_NE(test::findNode(tree, QAccessible::Graphic, digit), nullptr) << digit.toStdString();
    EXPECT_EQ(test::findNode(tree, QAccessible::Graphic, QStringLiteral("4")), nullptr);

    const test::AccessibleNode* two = test::findNode(tree, QAccessible::Graphic, QStringLiteral("2"));
    ASSERT_NE(two, nullptr);
    two->interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(tray().placing()) << "no card under the pointer";

    const WindowSideTrayCard* card = panels->trayView()->cards().first();
    desktop().input.setMouseLocation(card->mapToGlobal(card->rect().center()));
    two->interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(placedIn(card->record().id), std::optional<QRectF>(cell(1)));
    placementEnds();
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
