#include "views/switcherpages/SpacePickerWindowController.h"

#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Panel.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SpacePickerRow.h"
#include "views/switcher/SpacePickerView.h"
#include "support/Printers.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wendlow {
namespace WENDLOW_UNIT {

// The default desktop: display A (main, left) with Spaces 4 5 6, display B with 8 9. Safari's
// window 5001 has the keyboard when the switcher opens.
class SpacePickerWindowControllerTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
        focus().userFocuses(5001, 100);
        // A list key view and, when asked, a page's key view and a text field.
        picker().setContentFactory([this](const SpacePickerContentArgs& a) {
            args = a;
            auto* content = new QWidget;
            auto* layout = new QVBoxLayout(content);
            listKey = KeyView::create(KeyEventHandling{}, content);
            layout->addWidget(listKey);
            if (withPage) {
                auto* page = new QWidget(content);
                layout->addWidget(page);
                field = new QLineEdit(page);
                KeyEventHandling handling;
                handling.isPage = true;
                pageKey = KeyView::create(handling, page);
            }
            return content;
        });
        env().clearCaptured();
    }
    SpacePickerWindowController& picker() { return SpacePickerWindowController::shared(); }
    platform::sim::SimFocus& focus() { return desktop().focus; }
    QWidget* focused() { return picker().window() ? picker().window()->focusWidget() : nullptr; }
    // The window that has the keyboard: ours (0) or another app's number.
    qint64 keyboardAt() { return focus().focusedWindowNumber(); }
    QStringList pickerLines() { return env().printedLines().filter(QStringLiteral("[SpacePicker]")); }

    SpacePickerContentArgs args;
    bool withPage = false;
    KeyView* listKey = nullptr;
    KeyView* pageKey = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(SpacePickerWindowControllerTest, OpensCentredOnTheWorkAreaUnderTheMouseWithTheKeyboard) {
    desktop().input.setMouseLocation({2000, 500});  // display B, not the main one
    picker().toggle(150);
    Panel* panel = picker().window();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isKey());
    EXPECT_EQ(focus().requestTimes().last(), 150u) << "taken with the hotkey's time";
    EXPECT_EQ(focused(), listKey);
    EXPECT_EQ(desktop().surfaces.specOf(panel->windowHandle())->level, platform::WindowLevel::PopUpMenu);
    // 5 Spaces and the default tab: 670 estimated, so 600 high and scrolling.
    EXPECT_EQ(panel->geometry(), QRect(2472 - 185, 253, 370, 600));
    EXPECT_DOUBLE_EQ(args.windowHeight, 600);
    EXPECT_TRUE(args.scrollingEnabled);
    EXPECT_EQ(args.currentScreenDisplayUUID, QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B"));
    ASSERT_TRUE(picker().previousApp());
    EXPECT_EQ(picker().previousApp()->pid, 200);

    picker().toggle(160);
    EXPECT_FALSE(picker().isVisible());
    EXPECT_EQ(pickerLines(),
              (QStringList{"[SpacePicker] toggle called, isShowing: false", "[SpacePicker] show called",
                           "[SpacePicker] After forceRefresh - allDisplays: [\"[37D8832A-2D66-02CA-B9F7-8F30A301B230: "
                           "currentSpace=4]\", \"[9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B: currentSpace=8]\"]",
                           "[SpacePicker] window shown", "[SpacePicker] toggle called, isShowing: true",
                           "[SpacePicker] close called",
                           "[SpacePicker] windowDidResignKey, isArrowNavActive: false, isSwitchingViaPicker: false"}));
    env().advance(0.3);

    desktop().input.setMouseLocation({-500, -500});  // on no screen: the main one
    picker().toggle(170);
    EXPECT_EQ(picker().window()->x(), 756 - 185);
    env().advance(0.2);
    EXPECT_TRUE(env().logContains(QStringLiteral("[Picker] focus after activation: key=true, responder=wendlow::KeyView")));
}

TEST_F(SpacePickerWindowControllerTest, EstimatesItsHeightFromTheSpacesNamesAndRememberedTab) {
    auto seed = [&](int spaces) {
        QString error;
        ASSERT_TRUE(desktop().loadSeed(test::oneDisplaySeed(spaces, {0, 0, 1440, 900}, {0, 25, 1440, 875}), &error))
            << error.toStdString();
        test::publishSpaces(env());
    };
    struct Case {
        int spaces;
        const char* mode;
        bool fullNames;
        int longNames;  // Spaces named with 30 letters: two lines at 14 pt in 230 pt
        double estimate, height;
        bool scrolls;
    } cases[] = {
        {4, "spaces", false, 0, 368, 368, false},
        {9, "all", false, 0, 878, 600, true},
        {2, "windows", false, 0, 264, 300, false},
        {6, "spaces", false, 0, 472, 472, false},
        {6, "recent", true, 2, 472 + 2 * 18, 508, false},
        {6, "spaces", false, 2, 472, 472, false},  // names count only with full names on
        {6, "other", false, 0, 722, 600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spaces << " Spaces, " << c.mode << ", full names " << c.fullNames);
        seed(c.spaces);
        SettingsManager& settings = SettingsManager::shared();
        settings.setLastPickerViewMode(QString::fromLatin1(c.mode));
        settings.setFullSpaceNames(c.fullNames);
        for (int i = 0; i < c.spaces; ++i)
            settings.setName(i < c.longNames ? QString(30, QLatin1Char('w')) : QStringLiteral("Mail"), 101 + i);
        EXPECT_DOUBLE_EQ(picker().estimatedContentHeight(), c.estimate);
        picker().show();
        EXPECT_EQ(picker().window()->height(), c.height);
        EXPECT_EQ(args.scrollingEnabled, c.scrolls);
        EXPECT_EQ(picker().window()->geometry().center().y(), int(25 + 875 / 2));
        picker().close();
        env().advance(0.3);
    }
}

TEST_F(SpacePickerWindowControllerTest, LosingTheKeyboardClosesUnlessASwitchForSomethingElseIsUnderWay) {
    struct Case {
        const char* what;
        bool arrowNav;
        double elapsed;  // since the space switcher's last switch; < 0: none
        bool viaPicker;
        bool closes;
    } cases[] = {
        {"arrow switch", true, 0.2, false, false},
        {"click elsewhere", false, -1, false, true},
        {"long after a switch", false, 1.0, false, true},
        {"the switcher's own switch", false, 0.3, true, true},
        {"a Space hotkey's switch", false, 0.3, false, false},
    };
    quint32 t = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picker().show(t += 10);
        ASSERT_TRUE(picker().window()->isKey());
        picker().isArrowNavActive = c.arrowNav;
        picker().isSwitchingViaPicker = c.viaPicker;
        if (c.elapsed >= 0) {
            SpaceSwitcher::shared().switchTo(5);
            env().advance(c.elapsed);
        }
        env().clearCaptured();
        focus().userFocuses(5002, t += 10);  // the keyboard goes elsewhere
        EXPECT_EQ(picker().isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_TRUE(picker().isClosing());
        } else if (c.arrowNav) {
            env().advance(0.49);
            EXPECT_FALSE(picker().window()->isKey());
            env().advance(0.01);
            EXPECT_TRUE(picker().window()->isKey()) << "taken back 0.5 s later";
            EXPECT_TRUE(picker().isArrowNavActive);
            env().advance(0.1);
            EXPECT_FALSE(picker().isArrowNavActive);
        } else {
            EXPECT_EQ(pickerLines().last(), QStringLiteral("[SpacePicker] resign during external switch, keeping open "
                                                           "(elapsed 300ms)"));
            env().advance(0.24);
            EXPECT_FALSE(picker().window()->isKey());
            env().advance(0.01);
            EXPECT_TRUE(picker().window()->isKey()) << "taken back 0.25 s later";
            EXPECT_EQ(focused(), listKey);
        }
        picker().isArrowNavActive = false;
        picker().close();
        env().advance(2);  // past every delay and the switch window
    }
}

TEST_F(SpacePickerWindowControllerTest, EscapeHandsTheKeyboardBackOncePickingOnlyDeactivates) {
    // Escape asks for the previous app back: 0.3 s after the close, its window has the keyboard.
    picker().show(200);
    picker().restoreFocusOnClose = true;
    picker().close();
    EXPECT_FALSE(picker().isVisible());
    env().advance(0.05);
    EXPECT_FALSE(picker().window()) << "released after 0.05 s";
    EXPECT_FALSE(picker().isClosing());
    env().advance(0.24);
    EXPECT_NE(keyboardAt(), 5001);
    env().advance(0.01);
    EXPECT_EQ(keyboardAt(), 5001);
    EXPECT_FALSE(picker().restoreFocusOnClose);
    EXPECT_FALSE(picker().pendingDeactivateToken());
    // ... and then nothing: no later focus request, no activation of an app.
    const qsizetype requests = focus().requestTimes().size();
    env().advance(5);
    EXPECT_EQ(focus().requestTimes().size(), requests);
    EXPECT_TRUE(desktop().workspace.activationLog().isEmpty());

    // Picking a Space only deactivates: the frontmost window takes it, no app is chosen.
    focus().userFocuses(5003, 300);
    picker().show(310);
    picker().close();
    env().advance(0.3);
    EXPECT_NE(keyboardAt(), 0);
    EXPECT_FALSE(focus().hasRemembered());
    EXPECT_TRUE(desktop().workspace.activationLog().isEmpty());

    // The previous app quit meanwhile: deactivating instead.
    focus().userFocuses(5002, 400);
    desktop().workspace.userActivates(300);
    picker().show(410);
    picker().restoreFocusOnClose = true;
    desktop().workspace.removeApp(300);
    picker().close();
    env().advance(0.3);
    EXPECT_NE(keyboardAt(), 0);
    EXPECT_TRUE(desktop().workspace.activationLog().isEmpty());
}

TEST_F(SpacePickerWindowControllerTest, TheKeyboardGoesBackToOurWindowThatHadIt) {
    // Opened from one of our windows (the onboarding, the settings): Escape, or an arrangement
    // chosen with Return, gives that window the keyboard again, not another app's.
    installAccessibleControls();
    const struct {
        const char* closing;
        bool restores;
        bool windowStays;
        bool oursAfter;
    } cases[] = {
        {"escape", true, true, true},
        {"picking a Space", false, true, false},
        {"escape after our window closed", true, false, false},
    };
    quint32 time = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closing);
        QWidget ours;
        ours.resize(300, 200);
        ours.show();
        ASSERT_TRUE(focus().makeKey(ours.windowHandle(), time += 10));
        picker().show(time += 10);
        ASSERT_TRUE(picker().window()->isKey());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(picker().window());
        EXPECT_EQ(window->role(), QAccessible::Dialog);
        EXPECT_EQ(window->text(QAccessible::Name), "Quick Switcher");
        picker().restoreFocusOnClose = c.restores;
        if (!c.windowStays) ours.hide();
        picker().close();
        env().advance(0.3);
        EXPECT_EQ(focus().keyWindow() == ours.windowHandle(), c.oursAfter);
        EXPECT_FALSE(picker().window() && picker().window()->isKey());
        env().advance(2);
    }
}

TEST_F(SpacePickerWindowControllerTest, TheKeyboardTakenByAnotherWindowOfOursStaysThere) {
    // A click into another window of ours while the switcher shows (the settings window, a
    // note) closes the switcher; that window keeps the keyboard after the close.
    QWidget ours;
    ours.resize(300, 200);
    ours.show();
    picker().show(200);
    ASSERT_TRUE(picker().window()->isKey());
    ASSERT_TRUE(focus().makeKey(ours.windowHandle(), 210));
    EXPECT_TRUE(picker().isClosing());
    env().advance(2);
    EXPECT_EQ(focus().keyWindow(), ours.windowHandle());
    EXPECT_TRUE(desktop().workspace.activationLog().isEmpty());

    // Closed another way while that window has the keyboard, the close leaves it as ever.
    picker().show(220);
    ASSERT_TRUE(picker().window()->isKey());
    picker().close();
    env().advance(2);
    EXPECT_NE(focus().keyWindow(), ours.windowHandle());
}

TEST_F(SpacePickerWindowControllerTest, TheHandBackNeverTakesTheKeyboardFromOurWindowOpenedSince) {
    // Closed, then a window of ours (a note on its hotkey) asks for the keyboard before the
    // 0.3 s hand-back: it keeps it, and no app is brought forward.
    const struct {
        const char* name;
        bool escape;  // Escape asks for the previous app back; picking a Space only leaves
        double openedAfter;
    } cases[] = {
        {"Escape, a note 0.2 s later", true, 0.2},
        {"Escape, a note just before the hand-back", true, 0.29},
        {"a Space picked, a note at once", false, 0.0},
    };
    quint32 time = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        focus().userFocuses(5001, time += 10);
        picker().show(time += 10);
        ASSERT_TRUE(picker().window()->isKey());
        picker().restoreFocusOnClose = c.escape;
        picker().close();
        env().advance(c.openedAfter);
        QWidget note;
        note.resize(320, 240);
        note.show();
        env().clearCaptured();
        ASSERT_TRUE(focus().makeKey(note.windowHandle(), time += 10));
        env().advance(1);
        EXPECT_EQ(focus().keyWindow(), note.windowHandle());
        EXPECT_FALSE(picker().pendingDeactivateToken());
        EXPECT_EQ(pickerLines(), QStringList{"[SpacePicker] hand-back dropped: another window of ours took the keyboard"});
        EXPECT_TRUE(desktop().workspace.activationLog().isEmpty());
        env().advance(2);
    }

    // Our window made key after the hand-back has nothing to drop.
    focus().userFocuses(5001, time += 10);
    picker().show(time += 10);
    picker().restoreFocusOnClose = true;
    picker().close();
    env().advance(0.3);
    EXPECT_EQ(keyboardAt(), 5001);
    env().clearCaptured();
    QWidget later;
    later.resize(320, 240);
    later.show();
    ASSERT_TRUE(focus().makeKey(later.windowHandle(), time += 10));
    EXPECT_TRUE(pickerLines().isEmpty());
}

TEST_F(SpacePickerWindowControllerTest, AReopenIsDroppedWhileClosingAndCancelsAPendingHandBack) {
    picker().show(200);
    Panel* first = picker().window();
    picker().restoreFocusOnClose = true;
    picker().close();
    env().advance(0.03);
    env().clearCaptured();
    picker().show(210);  // inside the closing window: dropped
    EXPECT_EQ(pickerLines(), (QStringList{"[SpacePicker] show called",
                                          "[SpacePicker] show dropped: the last close is still completing"}));
    EXPECT_EQ(picker().window(), first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(picker().restoreFocusOnClose) << "a dropped show changes nothing";

    env().advance(0.05);  // released; now a reopen before the hand-back cancels it
    picker().show(220);
    ASSERT_TRUE(picker().isVisible());
    EXPECT_FALSE(picker().pendingDeactivateToken());
    env().advance(1);
    EXPECT_TRUE(picker().window()->isKey()) << "the previous app is not brought back behind the new panel";
    EXPECT_EQ(keyboardAt(), 0);

    // A close with no panel (a late dismissal) replaces the pending hand-back: it runs 0.3 s
    // after this later close.
    picker().close();
    env().advance(0.1);
    EXPECT_FALSE(picker().isClosing()) << "released";
    const std::optional<QUuid> earlier = picker().pendingDeactivateToken();
    picker().close();
    EXPECT_NE(picker().pendingDeactivateToken(), earlier);
    env().advance(0.29);
    EXPECT_TRUE(picker().pendingDeactivateToken()) << "the first close's hand-back was dropped";
    env().advance(0.01);
    EXPECT_FALSE(picker().pendingDeactivateToken());
}

// A busy event loop runs the release after a close late: a press handled once the closing
// moment is over opens the switcher all the same, and the late release leaves it alone.
TEST_F(SpacePickerWindowControllerTest, APressAfterTheClosingMomentOpensThoughTheReleaseRunsLate) {
    picker().show(200);
    // Queued before the close, so at 0.05 s it runs ahead of the release, as a press waiting
    // in a busy loop does.
    env().clock().after(std::chrono::milliseconds(50), [this] { picker().show(300); });
    env().clock().after(std::chrono::milliseconds(49), [this] {
        picker().show(250);
        EXPECT_FALSE(picker().isVisible()) << "inside the closing moment: dropped";
    });
    picker().close();
    env().advance(0.05);
    EXPECT_TRUE(picker().isVisible());
    EXPECT_FALSE(picker().isClosing());
    env().advance(1);
    EXPECT_TRUE(picker().isVisible()) << "the late release must not put the new showing away";
    EXPECT_TRUE(picker().window()->isKey());
}

TEST_F(SpacePickerWindowControllerTest, AShowDuringAnAnimatedSwitchIsSuppressed) {
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated switches" : "no switch animation");
        desktop().capabilities.edit([&](platform::CapabilityValues& v) { v.hasSwitchAnimation = animated; });
        SpaceSwitcher::shared().switchTo(animated ? 5 : 6);
        env().advance(0.4);
        env().clearCaptured();
        picker().show(500);
        EXPECT_EQ(picker().isVisible(), !animated);
        if (animated) {
            EXPECT_EQ(pickerLines().last(),
                      QStringLiteral("[SpacePicker] suppress show during switch animation (elapsed 400ms)"));
            env().advance(0.6);
            picker().show(510);
            EXPECT_TRUE(picker().isVisible()) << "1.0 s after the switch";
        }
        picker().close();
        env().advance(0.3);
    }
}

TEST_F(SpacePickerWindowControllerTest, TheKeyboardGoesToAnEditedFieldThenAPageThenTheList) {
    withPage = true;
    picker().show(200);
    EXPECT_EQ(picker().findKeyViews(picker().hostingView()), (QList<KeyView*>{listKey, pageKey}));
    EXPECT_EQ(picker().findEditableTextField(picker().hostingView()), field);
    EXPECT_EQ(focused(), pageKey) << "an open page's key view first";

    field->setFocus();
    picker().applyFocusRule();
    EXPECT_EQ(focused(), field) << "a field being edited keeps the keyboard";
    field->setReadOnly(true);
    picker().applyFocusRule();
    EXPECT_EQ(focused(), pageKey);

    // A page closing puts the list's key view back, while the panel is up.
    picker().scheduleKeyViewRefocus(0.05);
    env().advance(0.05);
    EXPECT_EQ(focused(), listKey);
    pageKey->setFocus();
    picker().scheduleKeyViewRefocus(0.4);
    picker().close();
    env().advance(0.4);
    EXPECT_FALSE(picker().window());

    // The app becoming active again while the panel is up takes the key status back.
    picker().show(300);
    env().runPending();
    picker().isArrowNavActive = true;  // keeps it open
    focus().userFocuses(5002, 310);
    env().clearCaptured();
    picker().window()->makeKey(320);
    env().runPending();
    EXPECT_EQ(env().logLines().filter("[Picker]"),
              QStringList{"[Picker] focus after activation: key=true, responder=wendlow::KeyView"});
    EXPECT_EQ(focused(), pageKey);
}

TEST_F(SpacePickerWindowControllerTest, KeepsItsPanelAndViewBetweenShowingsAndStartsTheModelAfresh) {
    picker().setContentFactory(nullptr);  // the switcher's own view
    picker().show(200);
    env().runPending();
    Panel* panel = picker().window();
    auto* view = qobject_cast<SpacePickerView*>(picker().hostingView());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(view);
    const int opened = view->model().selectedIndex();
    view->model().setSearchText(QStringLiteral("zzz"));
    picker().close();
    env().advance(0.5);
    EXPECT_FALSE(picker().window());
    EXPECT_FALSE(panel->isVisible());

    // Hidden, a change of what it draws rebuilds no rows at once.
    QWidget* row = view->rowWidget(0);
    SettingsManager::shared().setColorBadgesEnabled(!SettingsManager::shared().colorBadgesEnabled());
    env().runPending();
    EXPECT_EQ(view->rowWidget(0), row);

    picker().show(300);
    env().runPending();
    EXPECT_EQ(picker().window(), panel);
    EXPECT_EQ(picker().hostingView(), view);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(view->model().searchText(), QString());
    EXPECT_EQ(view->model().selectedIndex(), opened);
    EXPECT_NE(view->rowWidget(0), row) << "drawn afresh for the showing";
}

TEST_F(SpacePickerWindowControllerTest, TheNextShowingIsMadeReadyWhileHiddenAndFindsItsRowsStanding) {
    picker().setContentFactory(nullptr);
    picker().show(200);
    env().runPending();
    Panel* panel = picker().window();
    auto* view = qobject_cast<SpacePickerView*>(picker().hostingView());
    ASSERT_TRUE(panel && view);
    view->model().moveSelection(+1);
    picker().close();
    env().advance(1);
    ASSERT_FALSE(panel->isVisible());

    // A change while hidden is drawn for the next showing a little later, still unseen.
    SettingsManager::shared().setName("Renamed", 5);
    env().advance(1);
    EXPECT_FALSE(panel->isVisible());
    auto* row = qobject_cast<SpacePickerRow*>(view->rowWidget(1));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->fields().name, "Renamed");
    const int current = view->model().selectedIndex();
    ASSERT_TRUE(view->rowWidget(current));
    EXPECT_TRUE(qobject_cast<SpacePickerRow*>(view->rowWidget(current))->fields().isCurrent)
        << "ready as a fresh showing: the current Space chosen, not the row left chosen";
    QWidget* chosen = view->rowWidget(current);

    picker().show(300);
    env().runPending();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(view->rowWidget(1), row) << "the showing built nothing";
    EXPECT_EQ(view->rowWidget(current), chosen);
    EXPECT_EQ(view->model().selectedIndex(), current);
}

TEST_F(SpacePickerWindowControllerTest, TheFirstShowingIsMadeAheadWithoutShowingAnything) {
    auto ownPanel = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<Panel*>(w); panel && panel->objectName() == "SpacePickerPanel") return panel;
        return static_cast<Panel*>(nullptr);
    };
    // Other content than the switcher's own is built by each showing: nothing to make ahead.
    picker().prepareAhead();
    EXPECT_FALSE(ownPanel());

    picker().setContentFactory(nullptr);
    picker().prepareAhead();
    Panel* panel = ownPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(picker().window()) << "not shown";
    auto* view = panel->findChild<SpacePickerView*>();
    ASSERT_TRUE(view);
    QWidget* row = view->rowWidget(0);
    ASSERT_TRUE(row);
    env().advance(1);
    EXPECT_EQ(view->rowWidget(0), row) << "made once, not again at rest";

    picker().show(200);
    env().runPending();
    EXPECT_EQ(picker().window(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(view->rowWidget(0), row);
}

}  // namespace
}  // namespace wendlow
