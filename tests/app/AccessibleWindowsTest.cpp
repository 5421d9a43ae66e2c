// Every window of the launched app on the simulated desktop, as a keyboard and a screen
// reader meet it: opened by its key, walked stop by stop, a control pressed by its name, and
// closed by its key. What each window must show to assistive tools is one row of the table.

#include "app/AppDelegate.h"

#include "services/automations/ToastManager.h"
#include "services/settings/SettingsManager.h"
#include "services/switcher/SwitcherTour.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/menubar/MenuBarController.h"
#include "views/notes/NoteNubWindow.h"
#include "views/onboarding/OnboardingView.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "views/settings/SettingsWindowController.h"
#include "views/spacesettings/SpaceNameRow.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcherpages/SwitcherTourViews.h"
#include "views/tiling/WindowLayoutGridView.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace wendlow {
namespace WENDLOW_UNIT {

namespace {

// These masks are joined with | into one modifier value: kControl | kOption is 0x1800. As the
// shortcuts in SetUp show, kCommand stands for Super on this desktop, kOption for Alt and kControl
// for Ctrl.
constexpr quint32 kCommand = 0x100, kOption = 0x800, kControl = 0x1000;

// A node a window must show: its role and name, and what its state must say.
struct Shown {
    // Compared with both the role and the name of a node, so a control with the right name but the
    // wrong role does not count as shown.
    QAccessible::Role role;
    QString name;
    // May be left empty: the node then only has to exist. When it is set, it must return true for
    // the node found, and stateSays is used for nothing but the failure message.
    std::function<bool(const test::AccessibleNode&)> state = {};
    const char* stateSays = "";
};

}  // namespace

// Fixture that launches the whole app on the simulated desktop for each test and drives it from
// outside, by hotkeys, by Qt key events and by accessibility actions. Its lookup helpers return
// null instead of failing, so a caller can use the same helper to wait for a window and to confirm
// that it has gone.
class AccessibleWindowsTest : public test::WendlowTest {
protected:
    // Everything the start reads is put in place before the delegate launches. With
    // hasCompletedOnboarding unset, the first-run window would come up by itself and take part in
    // every case. The key codes given here, 45, 19 and 5, are the ones the table later presses or
    // reads back, so both places must change together.
    void SetUp() override {
        WendlowTest::SetUp();
        installAccessibleControls();
        env().defaults().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        env().defaults().setValue(QStringLiteral("switcher.tourSeen.v1"), true);
        env().defaults().setValue(QStringLiteral("tiling.gridTourSeen.v1"), true);
        SettingsManager::shared().setNoteShortcut(KeyboardShortcut{45, kCommand | kOption});  // Super+Alt+N
        // The 5 is the ID of the Space listed as "Desktop 2". The tray dropdown's case expects
        // this same shortcut as the key binding of that row.
        SettingsManager::shared().setShortcut(KeyboardShortcut{19, kControl | kOption}, 5);  // Space 2: Ctrl+Alt+2
        delegate_ = std::make_unique<app::AppDelegate>(env().platform());
        delegate_->applicationDidFinishLaunching();
        WindowTilingManager& tiling = WindowTilingManager::shared();
        tiling.setShortcutsEnabled(true);
        // The grid's key is set on the manager after the launch, and the window grid's case
        // presses exactly this chord, key code 5 with Ctrl+Alt.
        tiling.setShortcuts({{WindowTilingManager::gridHotkeyActionID, KeyboardShortcut{5, kControl | kOption}}});
        env().advance(1.0);
        // The user was in another app's window.
        desktop().focus.userFocuses(5003, 50);
    }
    void TearDown() override {
        // The delegate was built on the environment's platform, so it has to be gone before the
        // base class takes that environment down.
        delegate_.reset();
        WendlowTest::TearDown();
    }

    // Sends a global hotkey through the simulated desktop rather than to a widget, so it works
    // whichever window has the keyboard. Pending work runs between press and release; then 0.2 s
    // of simulated time and Qt's own event queue are worked off, so that the caller finds the
    // result in place.
    void chord(quint32 keyCode, quint32 modifiers) {
        desktop().hotkeys.press(keyCode, modifiers, ++time_);
        env().runPending();
        desktop().hotkeys.release(keyCode);
        env().advance(0.2);
        QApplication::processEvents();
    }
    // A key pressed where the keyboard is (or on `to`).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* to = nullptr) {
        QWidget* target = to ? to : QApplication::focusWidget();
        // A failed assertion leaves only this helper, not the test. The loop over the cases
        // notices it at its next HasFatalFailure() check.
        ASSERT_NE(target, nullptr) << "the keyboard is nowhere";
        QTest::keyClick(target, key, modifiers);
        env().advance(0.2);
        QApplication::processEvents();
    }
    // Finds a window by where the keyboard is. Null means that no widget of the app has focus.
    static QWidget* keyboardWindow() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->window() : nullptr;
    }
    // A hidden settings window counts as none, so the same call serves for finding it and for
    // checking that it closed.
    static QWidget* settingsWindow() {
        QWidget* w = SettingsWindowController::shared().window();
        return w && w->isVisible() ? w : nullptr;
    }
    // Matches through Qt's meta-object, so the name needs its namespace ("wendlow::Popover") and
    // derived classes match as well: "QDialog" finds a dialog of any subclass. The first visible
    // match wins.
    static QWidget* visibleWindowOf(const char* className) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className)) return w;
        return nullptr;
    }
    // Presses the first node of `role` and `name` through its action, as a screen reader does.
    static bool press(QWidget* window, QAccessible::Role role, const QString& name) {
        // The list is kept in a local because the node found below points into it.
        const QList<test::AccessibleNode> tree = test::accessibleTree(window);
        const test::AccessibleNode* node = test::findNode(tree, role, name);
        // False means there was nothing to press. Whether the press had its effect is left to the
        // caller, since true is returned even if the click never arrives.
        if (!node || !node->interface->actionInterface()) return false;
        // Qt's own buttons click a moment after the press, as a click is drawn: the click is
        // waited for.
        auto* button = qobject_cast<QAbstractButton*>(node->widget);
        // The spy must exist before the action, or a click sent at once would be missed. For a
        // node that is no QAbstractButton it watches the window's destroyed() merely to have a
        // valid signal; nothing waits on it.
        QSignalSpy clicked(button ? static_cast<QObject*>(button) : static_cast<QObject*>(window), button ? SIGNAL(clicked(bool)) : SIGNAL(destroyed()));
        node->interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // This waits in real time, up to five seconds, unlike the simulated clock that
        // env().advance() moves.
        if (button && clicked.isEmpty()) clicked.wait(5000);
        return true;
    }

    std::unique_ptr<app::AppDelegate> delegate_;
    // Raised before each press, so every chord carries a later time stamp than the one before it,
    // starting at 101.
    quint32 time_ = 100;
};

// One window from its opening key to its closing one.
struct WindowCase {
    const char* name;
    // Also brings up whatever the window needs underneath it. A fatal assertion in here ends the
    // whole test, as the loop checks for one straight after the call.
    std::function<void()> open;
    // Asked only after open has run, because some of these windows do not exist earlier.
    std::function<QWidget*()> window;
    QList<Shown> shown;
    // Pressed by name through its action; `did` says whether it did what its name says.
    QAccessible::Role pressRole;
    QString pressName;
    // Called once, after the press has had 0.5 s, and may tidy up as well: the note window's
    // version closes the menu it has just checked.
    std::function<bool()> did;
    // Has to move the clock itself where closing takes time, since closed is asked immediately
    // afterwards.
    std::function<void()> close;
    std::function<bool()> closed;
};

// Runs each row through the same steps: open, check the window and its nodes, walk the keyboard's
// stops, press one control, close. The rows share one launched app, so what a row leaves open or
// changes is there for the next one, and their order matters.
TEST_F(AccessibleWindowsTest, EachWindowFromItsOpeningKeyToItsClosingOne) {
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // True for a toggle that is currently off. Being checkable is required too, because a plain
    // button is also "not pressed" but would not tell a screen reader that it has two states.
    const auto pressedState = [](const test::AccessibleNode& n) { return n.state.checkable && !n.state.pressed; };
    const QList<WindowCase> cases = {
        {"quick switcher",
         [this] { chord(29, kCommand); },
         [&] { return picker.window(); },
         {{QAccessible::EditableText, "Search"},
          {QAccessible::PageTabList, "Tabs"},
          {QAccessible::ListItem, "Desktop 1",
           [](const test::AccessibleNode& n) { return n.interface->text(QAccessible::Description).contains("Current Space"); },
           "the current mark"}},
         QAccessible::PageTab, "Windows",
         [&] { return qobject_cast<SpacePickerView*>(picker.hostingView())->model().viewMode() == PickerViewMode::windows; },
         [this] { key(Qt::Key_Escape); },
         [&] { return !picker.isVisible(); }},

        {"switcher tour",
         [&] {
             // The tour runs over an open switcher, so the switcher's chord comes first. The
             // closing Escape goes to the switcher's own focus widget and must end the tour while
             // the switcher stays visible.
             chord(29, kCommand);
             replaySwitcherTour();
             env().advance(0.6);
         },
         [] { return visibleWindowOf("wendlow::SwitcherTourPanel"); },
         {{QAccessible::Notification, "1 of 8: Find a Space"},
          {QAccessible::Button, "Skip"},
          {QAccessible::Button, "Next"}},
         QAccessible::Button, "Next",
         [] { return SwitcherTour::shared().stepIndex() == 1; },
         [&] { key(Qt::Key_Escape, Qt::NoModifier, picker.window()->focusWidget()); },
         [&] { return !SwitcherTour::shared().active() && picker.isVisible(); }},

        {"window grid",
         [this] { chord(5, kControl | kOption); },
         [] { return keyboardWindow(); },
         {{QAccessible::Window, "Window grid"}, {QAccessible::Button, "Top left quarter"},
          {QAccessible::Button, "Bottom right quarter"}},
         QAccessible::Button, "Top right quarter",
         [this] { return env().logContains(QStringLiteral("[WindowTilingDrag] move")); },
         [this] { chord(53, 0); },
         [&] { return !tiling.dropLayout() && !QApplication::focusWidget(); }},

        {"tray dropdown",
         [this] {
             // Choosing a row already dismisses the popover, so this case has an empty close step,
             // and did and closed make the same check.
             desktop().statusItem.click();
             env().advance(0.2);
         },
         [&] { return delegate_->menuBar().popover(); },
         {{QAccessible::Dialog, "Wendlow"},
          {QAccessible::ListItem, "Desktop 2",
           [](const test::AccessibleNode& n) {
               // The whole list is compared, so the row must report this one binding and no other,
               // in the same text that displayString() gives.
               return n.interface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()) ==
                      QStringList{KeyboardShortcut{19, kControl | kOption}.displayString()};
           },
           "its shortcut"}},
         QAccessible::ListItem, "Desktop 2",
         [&] { return !delegate_->menuBar().isPopoverShown(); },
         [] {},
         [&] { return !delegate_->menuBar().isPopoverShown(); }},

        {"Your Spaces",
         [this] {
             SettingsWindowController::shared().show(SettingsSection::Spaces);
             env().advance(0.5);
         },
         [] { return settingsWindow(); },
         {{QAccessible::Button, "Mark this space inactive (dimmed in lists)", pressedState, "not pressed"},
          {QAccessible::Button, "Set icon",
           [](const test::AccessibleNode& n) { return n.interface->text(QAccessible::Description).startsWith("none, "); },
           "its icon"},
          {QAccessible::Button, "Configure automations",
           [](const test::AccessibleNode& n) { return n.interface->text(QAccessible::Description).startsWith("none enabled"); },
           "its count"}},
         QAccessible::Button, "Set icon",
         [] { return visibleWindowOf("wendlow::Popover"); },
         [this] {
             // The press on "Set icon" left its popover open. It is closed before the settings
             // window it belongs to.
             if (QWidget* popover = visibleWindowOf("wendlow::Popover")) popover->close();
             // The window manager's close key.
             if (QWidget* w = settingsWindow()) w->close();
             env().advance(0.5);
         },
         [] { return !settingsWindow(); }},

        {"automation dialog",
         [this] {
             SettingsWindowController::shared().show(SettingsSection::Spaces);
             env().advance(0.5);
             QWidget* settings = settingsWindow();
             ASSERT_NE(settings, nullptr);
             // The dialog is reached through the settings window's own button, and a failed
             // assertion here stops the test before the loop looks for a dialog.
             ASSERT_TRUE(press(settings, QAccessible::Button, "Configure automations"));
             env().advance(0.5);
         },
         [] { return visibleWindowOf("QDialog"); },
         {{QAccessible::Button, "Add On Enter automation"}, {QAccessible::Button, "Add On Exit automation"}},
         QAccessible::Button, "Add On Exit automation",
         [] {
             // The automation dialog is itself a visible QDialog, so it is ruled out by its title.
             // Any other visible dialog is taken as the one the button opened.
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() != "Automations") return true;
             return false;
         },
         [this] {
             // Both the dialog and the one opened on top of it are rejected, then the settings
             // window beneath them is closed for the next case.
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
             env().advance(0.3);
             if (QWidget* w = settingsWindow()) w->close();
             env().advance(0.5);
         },
         [] { return !visibleWindowOf("QDialog"); }},

        {"onboarding",
         [this] {
             OnboardingWindowController::shared().show();  // About's "Show again"
             env().advance(1.0);
         },
         [] { return OnboardingWindowController::shared().window(); },
         {{QAccessible::Window, "Welcome to Wendlow"},
          {QAccessible::Heading, "Your desktops and windows, sorted."},
          {QAccessible::CheckBox, "Names in the tray and the switcher",
           [](const test::AccessibleNode& n) { return n.state.checkable && n.state.checked; }, "its tick"}},
         QAccessible::Button, "Get started",
         [] {
             // Pages count from 0, so "Get started" leads from page 0 to page 1. Focus must have
             // moved into the new page too, or a keyboard user would be left on a control that is
             // gone.
             OnboardingView* view = OnboardingWindowController::shared().view();
             QWidget* focus = QApplication::focusWidget();
             return view && view->page() == 1 && focus && view->currentPage()->isAncestorOf(focus);
         },
         [this] {
             OnboardingWindowController::shared().window()->close();  // the window manager's close key
             env().advance(0.5);
         },
         [] { return !OnboardingWindowController::shared().window() || !OnboardingWindowController::shared().window()->isVisible(); }},

        {"note window",
         [this] { chord(45, kCommand | kOption); },
         [] { return keyboardWindow(); },
         {{QAccessible::Window, "Note"}, {QAccessible::Button, "New tab"}},
         QAccessible::Button, "New tab",
         [] {
             QWidget* menu = QApplication::activePopupWidget();
             // The name is read while the menu is still open, and the menu is closed here so that
             // it is out of the way when the closing Escape is sent.
             const bool named = menu && QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Name) == "New tab";
             if (menu) menu->close();
             return named;
         },
         [this] { key(Qt::Key_Escape); },
         [] {
             const QList<NoteNubWindow*> nubs = SpaceNoteWindowController::shared().nubs();
             if (nubs.isEmpty()) return true;  // a note left blank goes
             QAccessibleInterface* nub = QAccessible::queryAccessibleInterface(nubs.first()->view());
             // A note that stays behind as a nub still counts as closed, provided the nub can be
             // reached: its first child must be a button with an action.
             return nub && nub->childCount() > 0 && nub->child(0)->role() == QAccessible::Button &&
                    nub->child(0)->actionInterface() != nullptr;
         }},
    };

    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // An assertion that fails inside open returns from that lambda alone. Without this check
        // the loop would go on with a window that may not be there.
        if (HasFatalFailure()) return;
        QWidget* window = c.window();
        ASSERT_NE(window, nullptr) << "the opening key shows no window";
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
        // Client is the role Qt gives a plain widget that has set none of its own.
        EXPECT_NE(top->role(), QAccessible::Client) << "the window reads as a filler";
        EXPECT_FALSE(top->text(QAccessible::Name).isEmpty()) << "the window is unnamed";
        EXPECT_TRUE(test::listedUnderApplication(window));
        // These two return text, compared with an empty string so that a failure prints what they
        // found.
        EXPECT_EQ(test::muteControls(window), "");
        EXPECT_EQ(test::actionlessControls(window), "");

        const QList<test::AccessibleNode> tree = test::accessibleTree(window);
        for (const Shown& s : c.shown) {
            const test::AccessibleNode* node = nullptr;
            for (const test::AccessibleNode& n : tree)
                if (n.role == s.role && (n.name == s.name || n.name.startsWith(s.name + QStringLiteral(": ")))) {
                    node = &n;
                    break;
                }
            ASSERT_NE(node, nullptr) << "no " << std::hex << int(s.role) << std::dec << " \"" << s.name.toStdString() << "\"";
            if (s.state) {
                EXPECT_TRUE(s.state(*node)) << s.name.toStdString() << ": " << s.stateSays;
            }
        }

        // Every stop of the keyboard has a role, a name and its state. A window that takes the
        // keyboard is given it first, as the window manager does for an ordinary window.
        const auto keysHere = [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; };
        // Windows flagged as not accepting focus are left alone. If the keyboard is then
        // elsewhere, the walk below is skipped for them.
        if (!keysHere() && !(window->windowFlags() & Qt::WindowDoesNotAcceptFocus)) test::activate(window);
        if (keysHere()) {
            const QList<QWidget*> chain = test::focusChain(window);
            EXPECT_EQ(test::silentStops(chain), "");
            for (QWidget* stop : chain) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(stop);
                EXPECT_TRUE(iface->state().focusable) << iface->text(QAccessible::Name).toStdString();
            }
        }

        ASSERT_TRUE(press(window, c.pressRole, c.pressName)) << "nothing to press named " << c.pressName.toStdString();
        env().advance(0.5);
        QApplication::processEvents();
        EXPECT_TRUE(c.did()) << c.pressName.toStdString() << " did not do what it says";
        // Only fatal failures end the run. After a failed EXPECT the window is still closed and
        // the remaining rows are tried.
        if (HasFatalFailure()) return;

        c.close();
        EXPECT_TRUE(c.closed()) << "the closing key left it open";
        // Lets delayed work of the closed window finish before the next row opens its own.
        env().advance(1.0);
        QApplication::processEvents();
    }
}

// A toast is said once: one notification shows with its text. (What the bus hears of it is
// the X11 accessibility test's.)
TEST_F(AccessibleWindowsTest, AToastRaisesOneAnnouncement) {
    // Created before the toast is posted, so that the toast's events fall within its life.
    test::AccessibleEventLog log;
    ToastManager::shared().post(QStringLiteral("Name reset to default"), QStringLiteral("arrow.counterclockwise"), 260, 2.0);
    env().advance(0.5);
    QApplication::processEvents();
    int said = 0;
    for (const test::AccessibleEventLog::Entry& e : log.entries()) {
        // Other event types are passed over, and so are entries without an object, which have no
        // interface to ask.
        if (e.type != QAccessible::Alert || !e.object) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e.object);
        if (iface && iface->role() == QAccessible::Notification) {
            ++said;
            EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Name reset to default"));
        }
    }
    // Zero would mean the toast is silent, two that a screen reader reads it twice.
    EXPECT_EQ(said, 1);
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
