#include "views/menubar/MenuBarController.h"

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/AccessibilityWalk.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMenuBarController.h"
#include "views/common/AccessibleControls.h"
#include "views/menubar/CompactSpaceRow.h"
#include "views/menubar/MenuBarView.h"
#include "views/notes/NoteTextView.h"
#include "views/notes/NoteWindow.h"
#include "views/notes/TodoListView.h"
#include "views/notes/SpaceNoteWindowController.h"

#include <QMenu>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

using namespace wendlow;
using wendlow::test::FakeMenuBarController;
using platform::StatusImagePosition;

class MenuBarControllerTest : public wendlow::test::WendlowTest {
protected:
    int redraws(const FakeMenuBarController& menuBar) { return int(menuBar.calls.count("updateStatusItem")); }
    platform::sim::SimStatusItem& item() { return desktop().statusItem; }
    void oneDisplay(int spaces = 3) {
        QString error;
        ASSERT_TRUE(desktop().loadSeed(test::oneDisplaySeed(spaces, QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900)),
                                       &error));
        test::publishSpaces(env());
    }
};

TEST_F(MenuBarControllerTest, SetupCreatesThePopoverOnce) {
    FakeMenuBarController menuBar(env().platform());
    EXPECT_EQ(menuBar.popover(), nullptr);
    menuBar.setupMenuBar();
    QWidget* popover = menuBar.popover();
    ASSERT_NE(popover, nullptr);
    menuBar.setupMenuBar();
    EXPECT_EQ(menuBar.popover(), popover);
    EXPECT_TRUE(menuBar.hasStatusItem());
    EXPECT_TRUE(item().isShown());
    EXPECT_EQ(redraws(menuBar), 1);

    desktop().input.setMouseLocation({2000, 100});
    menuBar.preparePopoverContent();
    EXPECT_EQ(menuBar.popoverScreenUUID(), "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B");
}

// The start shows the item first and makes the dropdown later: the item is drawn once, and
// the dropdown's content is made when it opens.
TEST_F(MenuBarControllerTest, TheItemShowsBeforeTheDropdownIsMade) {
    FakeMenuBarController menuBar(env().platform());
    menuBar.showStatusItem();
    EXPECT_TRUE(item().isShown());
    EXPECT_TRUE(menuBar.hasStatusItem());
    EXPECT_EQ(menuBar.popover(), nullptr);
    EXPECT_EQ(redraws(menuBar), 1);

    menuBar.showStatusItem();
    menuBar.setupMenuBar();
    EXPECT_NE(menuBar.popover(), nullptr);
    EXPECT_TRUE(item().isShown());
    EXPECT_EQ(redraws(menuBar), 1) << "neither the second call nor the setup draws it again";
    EXPECT_EQ(menuBar.popoverView(), nullptr) << "its content waits for the first opening";

    item().click();
    EXPECT_TRUE(menuBar.isPopoverShown());
    EXPECT_NE(menuBar.popoverView(), nullptr);
}

TEST_F(MenuBarControllerTest, ThePulseEndsWithItsCycle) {
    FakeMenuBarController menuBar(env().platform());
    menuBar.setupMenuBar();
    const int base = redraws(menuBar);
    menuBar.stopIconPulseAfterCycle();  // none running: at once
    EXPECT_EQ(redraws(menuBar), base + 1);

    menuBar.startIconPulse();
    EXPECT_EQ(item().pulseFrame(), MenuBarController::pulseFrame(0));
    env().advance(0.2);
    EXPECT_GT(item().pulseFrame()->scale, 1.1);  // popping
    menuBar.stopIconPulseAfterCycle();
    menuBar.startIconPulse();  // ignored while the pulse is ending
    env().advance(0.399);
    EXPECT_TRUE(menuBar.isPulsing());
    EXPECT_TRUE(item().pulseFrame().has_value());  // still on top
    env().advance(0.001);
    EXPECT_FALSE(menuBar.isPulsing());
    EXPECT_FALSE(item().pulseFrame().has_value());
    EXPECT_EQ(redraws(menuBar), base + 2);

    // A rise from one running automation to two restarts the cycle.
    menuBar.startIconPulse();
    env().advance(0.5);
    menuBar.startIconPulse();
    env().advance(0.5);
    EXPECT_NE(item().pulseFrame(), platform::StatusPulseFrame{});
    env().advance(0.2);  // a cycle already over: stops at once
    menuBar.stopIconPulseAfterCycle();
    EXPECT_FALSE(menuBar.isPulsing());
    EXPECT_EQ(redraws(menuBar), base + 3);
    // A few frames per cycle, none while idle.
    const int frames = item().pulseFramesDrawn();
    env().advance(5);
    EXPECT_EQ(item().pulseFramesDrawn(), frames);
}

TEST_F(MenuBarControllerTest, PulseKeyFramesPopAndSettle) {
    EXPECT_EQ(MenuBarController::pulseFrame(0), (platform::StatusPulseFrame{1.0, 0.0}));
    const platform::StatusPulseFrame peak = MenuBarController::pulseFrame(0.24);
    EXPECT_NEAR(peak.scale, 1.25, 1e-6);
    EXPECT_NEAR(peak.rotation, 0.15, 1e-6);
    EXPECT_GT(MenuBarController::pulseFrame(0.18).scale, 1.25);  // the curve overshoots
    EXPECT_NEAR(MenuBarController::pulseFrame(0.6).scale, 1.0, 1e-6);
}

TEST_F(MenuBarControllerTest, TheItemShowsTheCurrentSpace) {
    MenuBarController menuBar(env().platform());
    SettingsManager& settings = SettingsManager::shared();
    oneDisplay();
    settings.setName("Mail", 101);
    menuBar.setupMenuBar();
    platform::StatusItemContent c = item().content();
    EXPECT_EQ(c.image.size(), QSize(32, 32));  // a 16-point badge at 2 pixels a point
    EXPECT_EQ(c.imagePosition, StatusImagePosition::imageLeading);
    EXPECT_EQ(c.plainTitle(), " Mail");
    EXPECT_EQ(c.toolTip, "Mail");

    // An emoji leaves the image out and keeps the last position. (One every desktop font has:
    // an emoji no font here draws falls to the badge.)
    settings.setShowMenuBarLabel(false);
    settings.setIcon("emoji:★", 101);
    menuBar.updateStatusItem();
    c = item().content();
    EXPECT_TRUE(c.image.isNull());
    EXPECT_EQ(c.imagePosition, StatusImagePosition::imageLeading);
    EXPECT_EQ(c.plainTitle(), "★");
    settings.setIcon("emoji:\u0378", 101);
    menuBar.updateStatusItem();
    EXPECT_FALSE(item().content().image.isNull()) << "no font draws it: the badge";
    EXPECT_EQ(item().content().plainTitle(), "");

    // An icon that draws nothing shows the badge again, not the picture of before.
    settings.setIcon("gear", 101);
    menuBar.updateStatusItem();
    const QImage star = item().content().image;
    settings.setIcon("org.gnome.Calculator", 101);
    menuBar.updateStatusItem();
    EXPECT_NE(item().content().image, star);
    EXPECT_EQ(item().content().image,
              MenuBarController::numberBadgeImage(1, QColor::fromRgbF(settings.color(101, 1).red, settings.color(101, 1).green,
                                                                      settings.color(101, 1).blue),
                                                  16));
    settings.setIcon("custom:custom_DEADBEEF.png", 101);  // no such file
    menuBar.updateStatusItem();
    EXPECT_EQ(item().content().image.size(), QSize(32, 32));
}

// A tray shows one small square: the all-Spaces style becomes the pager there, its tooltip
// every Space by name (and the pomodoro time), while a menu bar keeps the strip.
TEST_F(MenuBarControllerTest, OnATrayTheAllSpacesStyleIsAPagerNamingEverySpace) {
    MenuBarController menuBar(env().platform());
    SettingsManager& settings = SettingsManager::shared();
    oneDisplay(3);
    settings.setName("Mail", 101);
    settings.setShowAllSpacesInMenuBar(true);
    menuBar.setupMenuBar();
    const QImage strip = item().content().image;

    item().setSquareIcon(true);
    menuBar.updateStatusItem();
    const platform::StatusItemContent c = item().content();
    const TrayPager pager = MenuBarController::trayPager();
    EXPECT_EQ(c.image, pager.draw(MenuBarController::trayPagerScale));
    EXPECT_NE(c.image, strip);
    ASSERT_EQ(pager.cells().size(), 3);
    EXPECT_TRUE(pager.cells()[0].current);
    EXPECT_TRUE(c.toolTip.startsWith(QString::fromUtf8("● Mail\n○ "))) << c.toolTip.toStdString();
    EXPECT_EQ(c.toolTip.count('\n'), 2);
}

TEST_F(MenuBarControllerTest, TwoDisplaysShowEachDisplaysBadge) {
    MenuBarController menuBar(env().platform());
    test::publishSpaces(env());
    menuBar.setupMenuBar();
    platform::StatusItemContent c = item().content();
    ASSERT_EQ(c.title.size(), 5);  // badge, name, " · ", badge, name
    EXPECT_FALSE(c.title[0].image.isNull());
    EXPECT_EQ(c.title[2].text, " \u00B7 ");
    EXPECT_TRUE(c.image.isNull());

    SettingsManager::shared().setShowMenuBarLabel(false);
    menuBar.updateStatusItem();
    c = item().content();
    EXPECT_EQ(c.image.size(), QSize((2 * 16 + 3) * 2, 32));
    EXPECT_TRUE(c.title.isEmpty());
    EXPECT_TRUE(MenuBarController::numberBadgesImage({}, 16).isNull());
}

TEST_F(MenuBarControllerTest, DropdownSizing) {
    struct Case {
        double visible;
        qint64 maximum;
        double list;
    };
    for (const Case& c : QList<Case>{{900, 0, 700}, {900, 400, 400}, {900, 5000, 700}, {900, -3, 700}})
        EXPECT_DOUBLE_EQ(MenuBarController::listHeight(c.visible, c.maximum), c.list) << c.maximum;
    EXPECT_DOUBLE_EQ(MenuBarController::shrunkListHeight(700, 1000, 900), 570);
    EXPECT_DOUBLE_EQ(MenuBarController::shrunkListHeight(300, 2000, 900), 120);

    // A long list on a short screen: rebuilt once with the list shortened by the overflow.
    QString error;
    ASSERT_TRUE(desktop().loadSeed(test::oneDisplaySeed(40, QRect(0, 0, 1440, 500), QRect(0, 0, 1440, 500)), &error));
    test::publishSpaces(env());
    MenuBarController menuBar(env().platform());
    menuBar.setupMenuBar();
    menuBar.preparePopoverContent();
    MenuBarView* view = menuBar.popoverView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isListScrolling());
    EXPECT_LE(view->maxListHeight(), 300);
    EXPECT_GE(view->maxListHeight(), 120);
    EXPECT_LE(menuBar.popover()->height(), 500 - 30);
    EXPECT_EQ(menuBar.popover()->width(), 220);
    SettingsManager::shared().setFullSpaceNames(true);
    menuBar.preparePopoverContent();
    EXPECT_EQ(menuBar.popover()->width(), 300);
}

TEST_F(MenuBarControllerTest, DropdownPlacement) {
    const QRectF work(0, 0, 1000, 800);
    const QSize size(220, 300);
    // A tray at the top: under the icon, centred on it.
    EXPECT_EQ(MenuBarController::dropdownOrigin(QRect(500, 0, 24, 24), {}, size, work), QPoint(402, 26));
    // A tray at the bottom: above it.
    EXPECT_EQ(MenuBarController::dropdownOrigin(QRect(500, 776, 24, 24), {}, size, QRectF(0, 0, 1000, 800)).y(),
              776 - 2 - 300);
    // Near the right edge: kept inside.
    EXPECT_EQ(MenuBarController::dropdownOrigin(QRect(990, 0, 10, 24), {}, size, work).x(), 1000 - 220);
    // No anchor: at the pointer.
    EXPECT_EQ(MenuBarController::dropdownOrigin(std::nullopt, {600, 10}, size, work), QPoint(490, 10));
}

TEST_F(MenuBarControllerTest, ClicksOpenAndCloseTheDropdown) {
    MenuBarController menuBar(env().platform());
    test::publishSpaces(env());
    menuBar.setupMenuBar();
    item().click(Qt::RightButton);  // either button
    EXPECT_TRUE(menuBar.isPopoverShown());
    EXPECT_TRUE(env().logContains("[Menu] click: shown=false"));
    EXPECT_TRUE(env().logContains("[Menu] show: shown=true"));
    ASSERT_EQ(desktop().analytics.events().size(), 1);
    EXPECT_EQ(desktop().analytics.events().first().name, "menu_bar_clicked");

    item().click();
    EXPECT_FALSE(menuBar.isPopoverShown());
    EXPECT_EQ(desktop().analytics.events().size(), 1);  // closing is not counted

    // Escape closes and goes no further.
    item().click();
    ASSERT_TRUE(menuBar.isPopoverShown());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(menuBar.popoverView(), &escape));
    EXPECT_FALSE(menuBar.isPopoverShown());

    // The app losing the keyboard closes it.
    item().click();
    env().runPending();
    ASSERT_TRUE(menuBar.isPopoverShown());
    EXPECT_TRUE(env().logContains("[Menu] focus after activation: key=true"));
    desktop().focus.userFocuses(5001, 1000);
    EXPECT_FALSE(menuBar.isPopoverShown());
}

// A press outside the dropdown closes it, and a status area may pass the same press on as a
// click on the item at once: that one does not open it again. The item's own second click in
// that moment (a double click to Qt) does, as every click toggles.
TEST_F(MenuBarControllerTest, ASecondClickOpensTheDropdownClosedByTheFirst) {
    MenuBarController menuBar(env().platform());
    test::publishSpaces(env());
    menuBar.setupMenuBar();
    desktop().input.setMouseLocation(item().anchorGeometry()->center());
    const auto pressOutside = [&] {
        QWidget* popup = menuBar.popoverView()->window();
        const QPointF outside(-20, -20);
        QMouseEvent press(QEvent::MouseButtonPress, outside, popup->mapToGlobal(outside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &press);
    };
    for (const bool repeated : {false, true}) {
        SCOPED_TRACE(repeated);
        item().click();
        ASSERT_TRUE(menuBar.isPopoverShown());
        pressOutside();
        ASSERT_FALSE(menuBar.isPopoverShown());
        item().click(Qt::LeftButton, repeated);
        EXPECT_EQ(menuBar.isPopoverShown(), repeated);
        if (menuBar.isPopoverShown()) menuBar.closePopover();
        env().advance(1);
    }
}

TEST_F(MenuBarControllerTest, TheDropdownTakesTheKeyboardAndEscapeGivesItBack) {
    installAccessibleControls();
    MenuBarController menuBar(env().platform());
    test::publishSpaces(env());
    menuBar.setupMenuBar();
    desktop().focus.userFocuses(5001, 1000);
    item().click();
    ASSERT_TRUE(menuBar.isPopoverShown());
    EXPECT_TRUE(test::listedUnderApplication(menuBar.popover())) << "its controls are reachable from the app";

    // The current Space's row has the keyboard at once; the arrows walk the rows, each a
    // focusable item, so every move is a focus change a screen reader speaks.
    const QList<CompactSpaceRow*> rows = menuBar.popoverView()->rows();
    ASSERT_GE(rows.size(), 3);
    ASSERT_TRUE(rows[0]->values().isCurrent);
    EXPECT_EQ(QApplication::focusWidget(), rows[0]);
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), rows[step.row]) << step.row;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(rows[step.row])->state().focused);
    }

    // Escape closes it and hands the keyboard back to the window that had it.
    QTest::keyClick(rows[0], Qt::Key_Escape);
    EXPECT_FALSE(menuBar.isPopoverShown());
    EXPECT_EQ(desktop().focus.focusedWindowNumber(), 5001);
}

// A note opened from the dropdown (its button, or an entry of its menu) takes the keyboard:
// the dropdown closes, since while it shows every key goes to it, and the note's text has the
// keyboard. The dropdown's own menus leave it open.
TEST_F(MenuBarControllerTest, ANoteOpenedFromTheDropdownTakesTheKeyboardForItsText) {
    MenuBarController menuBar(env().platform());
    test::publishSpaces(env());
    menuBar.setupMenuBar();
    const struct {
        const char* name;
        std::function<void(MenuBarView&)> open;
    } entries[] = {
        {"the notes button", [](MenuBarView& view) { view.notesButton()->click(); }},
        {"New Note", [](MenuBarView& view) {
             for (QAction* a : view.notesMenu()->actions())
                 if (a->text() == "New Note") a->trigger();
         }},
        {"New Checklist", [](MenuBarView& view) {
             for (QAction* a : view.notesMenu()->actions())
                 if (a->text() == "New Checklist") a->trigger();
         }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        item().click();
        env().runPending();
        ASSERT_TRUE(menuBar.isPopoverShown());
        menuBar.popoverView()->notesMenu()->popup(QPoint(10, 10));
        env().runPending();
        EXPECT_TRUE(menuBar.isPopoverShown()) << "its own menu";
        menuBar.popoverView()->notesMenu()->hide();
        entry.open(*menuBar.popoverView());
        env().advance(0.3);
        EXPECT_FALSE(menuBar.isPopoverShown());
        // The note's panel is key, its text the widget the keyboard goes to in it.
        SpaceNoteWindowController& notes = SpaceNoteWindowController::shared();
        const QList<NoteWindow*> windows = notes.windows();
        const auto key = std::find_if(windows.begin(), windows.end(),
                                      [](NoteWindow* w) { return w->panel()->isKey(); });
        ASSERT_NE(key, windows.end());
        NoteWindow* note = *key;
        if (note->doc.tabs.value(note->activeIndex()).kind == NoteTab::Kind::text) {
            EXPECT_EQ(note->panel()->focusWidget(), note->textView());
        }
        for (NoteWindow* w : notes.windows()) w->panel()->orderOut();
    }
}

TEST_F(MenuBarControllerTest, WithoutATrayTheAppSaysSoOnce) {
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasTray = false; });
    MenuBarController menuBar(env().platform());
    menuBar.setupMenuBar();
    EXPECT_TRUE(env().logContains("[Menu] No status area hosts the menu-bar item"));
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasTray = true; });
    EXPECT_TRUE(env().logContains("[Menu] A status area now hosts the menu-bar item"));
}
