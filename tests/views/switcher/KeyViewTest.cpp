/*
 * Checks how a key event becomes at most one call on a KeyEventHandling. The helpers build events
 * and a handling that logs the calls it gets; a table then runs through keys, modifiers and
 * keyboard layouts, comparing both the log and whether the event was consumed. Further tests cover
 * missing closures, text from input methods, the timed attempts to take the focus, and real Qt
 * events sent to the view. Time moves only when a test advances its environment, which makes the
 * focus schedule exact.
 */
#include "views/switcher/KeyView.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

using namespace wendlow;
using platform::KeyEventInfo;
namespace F = platform::KeyFlag;

namespace WENDLOW_UNIT {

// A handling whose every closure records its name (and argument).
KeyEventHandling recording(QStringList& log) {
    // The closures hold a reference to the caller's list, so the list has to outlive the handling
    // and the views it is given to.
    KeyEventHandling h;
    auto rec = [&log](const char* name) { return [&log, name] { log << name; }; };
    // Writes the argument after a colon, so a digit key 5 is logged as "number:5" and a step to
    // the left as "cmdArrow:-1".
    auto recInt = [&log](const char* name) { return [&log, name](int n) { log << QStringLiteral("%1:%2").arg(name).arg(n); }; };
    h.onUp = rec("up");
    h.onDown = rec("down");
    h.onLeft = rec("left");
    h.onRight = rec("right");
    h.onEnter = rec("enter");
    h.onEscape = rec("escape");
    h.onChar = [&log](const QString& c) { log << "char:" + c; };
    h.onBackspace = rec("backspace");
    h.onCmdBackspace = rec("cmdBackspace");
    h.onNumber = recInt("number");
    h.onCmdNumber = recInt("cmdNumber");
    h.onCmdArrow = recInt("cmdArrow");
    h.onPlus = rec("plus");
    h.onMinus = rec("minus");
    h.onCmdEnter = rec("cmdEnter");
    h.onShiftEnter = rec("shiftEnter");
    h.onCmdN = rec("cmdN");
    h.onCmdT = rec("cmdT");
    h.onCmdH = rec("cmdH");
    h.onCmdD = rec("cmdD");
    h.onCmdPeriod = rec("cmdPeriod");
    // The flag is logged as a number: 0 for plain Tab, 1 with Shift.
    h.onTab = [&log](bool shift) { log << QStringLiteral("tab:%1").arg(shift); };
    h.onSpace = rec("space");
    h.onHome = rec("home");
    h.onEnd = rec("end");
    return h;
}

// Leaves qtKey at its default, so the view has just the key code, flags and text to go by. When no
// bare text is given, the key is taken to type the same without modifiers.
KeyEventInfo key(quint16 code, quint64 flags = 0, const char* chars = "", const char* bare = nullptr) {
    return {code, flags, QString::fromUtf8(chars), QString::fromUtf8(bare ? bare : chars)};
}

// A press as a layout made it: what it typed, what it types bare, and the Qt key.
KeyEventInfo typed(quint16 code, quint64 flags, const char* chars, const char* bare, int qtKey) {
    KeyEventInfo k = key(code, flags, chars, bare);
    // With the Qt key present, keypad keys can change meaning: code 83 typing "1" is a digit
    // through key(), but the same code with Key_End is End.
    k.qtKey = qtKey;
    return k;
}

class KeyViewTest : public wendlow::test::WendlowTest {};

TEST_F(KeyViewTest, EventsReachTheirClosures) {
    // Arrow events carry both the keypad and the function flag. Neither may count as a modifier,
    // or a plain Up would miss its closure.
    constexpr quint64 Cmd = F::Command, Sh = F::Shift, Opt = F::Option, Ctl = F::Control, Caps = F::CapsLock,
                      Arrow = F::NumericPad | F::Function;
    // What a key types comes before where it sits. The French "-" on code 22 is minus, though that
    // is a digit key, and ")" on code 27 is nothing, though "-" there is minus. Position decides
    // when the text is of no use: "&" on code 18 becomes number 1. With Command a letter cannot be
    // search text, so é on code 19 types char:é alone but gives cmdNumber:2 with Command held.
    const struct {
        const char* label;
        KeyEventInfo event;
        const char* closure;  // "" when nothing is called
        // Whether the view keeps the event. In this table the rows that reach no closure are also
        // the ones left for others to handle, such as Command-5 and Command-0, which lie outside
        // the numbered commands.
        bool consumed;
    } cases[] = {
        {"up", key(126, Arrow), "up", true},
        {"shift-down", key(125, Sh | Arrow), "down", true},
        {"option-left", key(123, Opt | Arrow), "left", true},
        {"right", key(124, Arrow), "right", true},
        {"return", key(36, 0, "\r"), "enter", true},
        {"option-return", key(36, Opt, "\r"), "enter", true},
        {"shift-return", key(36, Sh, "\r"), "shiftEnter", true},
        {"escape", key(53, 0, "\x1b"), "escape", true},
        {"delete", key(51), "backspace", true},
        {"control-delete", key(51, Ctl), "backspace", true},
        {"command-delete", key(51, Cmd), "cmdBackspace", true},
        {"number-row 0", key(29, 0, "0"), "number:0", true},
        {"number-row 5 (code 23)", key(23, 0, "5"), "number:5", true},
        {"shift-3", key(20, Sh, "#", "3"), "number:3", true},
        {"keypad 1 is a digit", key(83, F::NumericPad, "1"), "number:1", true},
        {"equals", key(24, 0, "="), "plus", true},
        {"keypad plus", key(69, F::NumericPad, "+"), "plus", true},
        {"minus", key(27, 0, "-"), "minus", true},
        {"keypad minus", key(78, F::NumericPad, "-"), "minus", true},
        {"letter", key(0, 0, "a"), "char:a", true},
        {"shift-letter", key(0, Sh, "A", "a"), "char:A", true},
        {"option accented letter", key(14, Opt, "é", "e"), "char:é", true},
        {"control-letter", key(0, Ctl, "\x01", "a"), "", false},
        {"punctuation", key(44, 0, "/"), "", false},
        {"tab", key(48, 0, "\t"), "tab:0", true},
        {"shift-tab", key(48, Sh, "\t"), "tab:1", true},
        {"space", key(49, 0, " "), "space", true},
        {"command-left", key(123, Cmd | Arrow), "cmdArrow:-1", true},
        {"command-right with caps lock", key(124, Cmd | Caps | Arrow), "cmdArrow:1", true},
        {"command-return", key(36, Cmd, "\r"), "cmdEnter", true},
        {"command-1", key(18, Cmd, "1"), "cmdNumber:1", true},
        {"command-4", key(21, Cmd, "4"), "cmdNumber:4", true},
        {"command-5", key(23, Cmd, "5"), "", false},
        {"command-0", key(29, Cmd, "0"), "", false},
        {"command-n", key(45, Cmd, "n"), "cmdN", true},
        {"command-n on another layout", key(40, Cmd, "n"), "cmdN", true},
        {"command-t", key(17, Cmd, "t"), "cmdT", true},
        {"command-h", key(4, Cmd, "h"), "cmdH", true},
        {"command-d", key(2, Cmd, "d"), "cmdD", true},
        {"command-period", key(47, Cmd, "."), "cmdPeriod", true},
        {"command-shift-n falls to keyDown", key(45, Cmd | Sh, "N", "n"), "cmdN", true},
        {"command-shift-t reaches nothing", key(17, Cmd | Sh, "T", "t"), "", false},
        {"command-shift-h reaches nothing", key(4, Cmd | Sh, "H", "h"), "", false},
        {"caps lock command-d through keyDown", key(2, Cmd | Caps, "d"), "cmdD", true},
        {"caps lock changes no command: command-t", key(17, Cmd | Caps, "T", "t"), "cmdT", true},
        {"caps lock changes no command: command-h", key(4, Cmd | Caps, "H", "h"), "cmdH", true},
        {"caps lock command-2 through keyDown", key(19, Cmd | Caps, "2"), "cmdNumber:2", true},
        {"command-letter otherwise", key(12, Cmd, "q"), "", false},
        // What the layout in use makes of the key.
        {"fr: é on the 2 key is text", typed(19, 0, "é", "é", Qt::Key_Eacute), "char:é", true},
        {"fr: Shift+é types 2", typed(19, Sh, "2", "é", Qt::Key_2), "number:2", true},
        {"fr: & on the 1 key is 1", typed(18, 0, "&", "&", Qt::Key_Ampersand), "number:1", true},
        {"fr: - on the 6 key is minus", typed(22, 0, "-", "-", Qt::Key_Minus), "minus", true},
        {"fr: = is plus", typed(24, 0, "=", "=", Qt::Key_Equal), "plus", true},
        {"fr: ) on the US minus key is nothing", typed(27, 0, ")", ")", Qt::Key_ParenRight), "", false},
        {"fr: Super+é is Super+2", typed(19, Cmd, "é", "é", Qt::Key_Eacute), "cmdNumber:2", true},
        {"de: ß on the US minus key is text", typed(27, 0, "ß", "ß", Qt::Key_ssharp), "char:ß", true},
        {"de: Shift+ß types ?", typed(27, Sh, "?", "ß", Qt::Key_Question), "", false},
        {"de: a dead key waits for its letter", typed(24, 0, "", "´", Qt::Key_Dead_Acute), "", false},
        {"de: + beside Ü is plus", typed(30, 0, "+", "+", Qt::Key_Plus), "plus", true},
        {"us: Shift+- types _, still minus", typed(27, Sh, "_", "-", Qt::Key_Underscore), "minus", true},
        {"ru: a Cyrillic letter is text", typed(2, 0, "в", "в", 0x412), "char:в", true},
        {"keypad 3 under NumLock", typed(85, F::NumericPad, "3", "3", Qt::Key_3), "number:3", true},
        {"keypad 0 under NumLock", typed(82, F::NumericPad, "0", "0", Qt::Key_0), "number:0", true},
        {"keypad 4 without NumLock is Left", typed(86, F::NumericPad, "", "4", Qt::Key_Left), "left", true},
        {"keypad 1 without NumLock is End", typed(83, F::NumericPad, "", "1", Qt::Key_End), "end", true},
        {"home", typed(115, F::Function, "", "", Qt::Key_Home), "home", true},
        {"end", typed(119, F::Function, "", "", Qt::Key_End), "end", true},
        {"keypad enter is Return", typed(76, F::NumericPad, "\r", "", Qt::Key_Enter), "enter", true},
    };
    for (const auto& c : cases) {
        // Declared before the view so that it is destroyed after it, and made anew for each case
        // so that no call carries over.
        QStringList log;
        KeyView view;
        view.update(recording(log));
        EXPECT_EQ(view.handleKey(c.event), c.consumed) << c.label;
        // Compares the whole log, so a second closure called for the same key fails the case too.
        EXPECT_EQ(log, c.closure[0] ? QStringList{c.closure} : QStringList()) << c.label;
    }
}

TEST_F(KeyViewTest, AbsentClosuresConsumeExceptTabSpaceAndFallThrough) {
    QStringList log;
    KeyEventHandling h;
    // Return's is the one closure set, so the remaining events show what happens where nothing is
    // registered.
    h.onEnter = [&log] { log << "enter"; };
    KeyView* view = KeyView::create(h);
    EXPECT_TRUE(view->handleKey(key(36, F::Shift, "\r"))) << "no onShiftEnter: Return's closure";
    EXPECT_EQ(log, QStringList{"enter"});
    EXPECT_FALSE(view->handleKey(key(48, 0, "\t"))) << "Tab goes on to the window";
    EXPECT_FALSE(view->handleKey(key(49, 0, " ")));
    // Command with an arrow is let through like Tab and Space when its closure is missing.
    EXPECT_FALSE(view->handleKey(key(123, F::Command)));
    // These are consumed although nothing happens, which keeps a key the view knows from reaching
    // the widgets around it.
    for (const KeyEventInfo& e : {key(53), key(126), key(18, 0, "1"), key(0, 0, "a"), key(45, F::Command, "n"),
                                  key(19, F::Command, "2"), key(51, F::Command)})
        EXPECT_TRUE(view->handleKey(e)) << e.keyCode;
    // Created without a parent widget, so the test deletes it itself.
    delete view;
}

// Dead keys and input methods hand the view composed text, each letter of it for the search;
// without a search a letter key is what else the layout makes of it.
TEST_F(KeyViewTest, ComposedTextIsTypedLetterByLetterAndLettersNeedASearch) {
    QStringList log;
    KeyView view;
    view.update(recording(log));
    // Qt sends composed text to a widget that has this attribute and answers ImEnabled with true;
    // both are needed for dead keys to arrive.
    EXPECT_TRUE(view.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(view.inputMethodQuery(Qt::ImEnabled).toBool());
    // The second commit is an e followed by a combining accent and must stay one letter, not two.
    // The third mixes in a digit and a space, which are dropped: of "ßa1 " just ß and a are passed
    // on.
    for (const QString& commit : {QStringLiteral("ê"), QStringLiteral("e\u0301"), QStringLiteral("ßa1 ")}) {
        QInputMethodEvent composed;
        composed.setCommitString(commit);
        QCoreApplication::sendEvent(&view, &composed);
    }
    // Carries preedit text without a commit string, as while a dead key waits for its letter, so
    // it must add nothing to the log.
    QInputMethodEvent pending(QStringLiteral("^"), {});
    QCoreApplication::sendEvent(&view, &pending);
    EXPECT_EQ(log, (QStringList{"char:ê", "char:e\u0301", "char:ß", "char:a"}));

    log.clear();
    KeyEventHandling noSearch = recording(log);
    noSearch.onChar = nullptr;
    view.update(noSearch);
    // With no search to take the letter, the key's position counts again: code 19 is the 2 key, so
    // é turns into number 2. The letter a has no such second meaning and is swallowed.
    EXPECT_TRUE(view.handleKey(typed(19, 0, "é", "é", Qt::Key_Eacute)));
    EXPECT_TRUE(view.handleKey(typed(0, 0, "a", "a", Qt::Key_A))) << "a letter is still consumed";
    EXPECT_EQ(log, QStringList{"number:2"});
}

TEST_F(KeyViewTest, FocusIsRetriedSixTimesUntilTheViewIsInAShownWindow) {
    KeyEventHandling h;
    h.autoFocus = true;
    h.isPage = true;
    QWidget window;
    KeyView* view = KeyView::create(h, &window);
    EXPECT_TRUE(view->isPage());
    h.isPage = false;
    view->update(h);
    EXPECT_TRUE(view->isPage()) << "isPage is kept from creation";
    // The gaps between attempts grow by 0.05 s, from 0.05 to 0.25, which puts the sixth at 0.75 s.
    // At 0.6 s five have failed.
    env().advance(0.6);  // attempts 0-4 (at 0, 0.05, 0.15, 0.3, 0.5 s) find no shown window
    window.show();
    env().advance(0.1);
    // At 0.7 s the window is shown but no attempt has come due since, so showing it does not by
    // itself move the focus. focusWidget() reports the child chosen within the window, whether or
    // not the window is active.
    EXPECT_NE(window.focusWidget(), view);
    env().advance(0.05);  // attempt 5, the last, 0.75 s after the first
    EXPECT_EQ(window.focusWidget(), view);

    QWidget late;
    KeyView* never = KeyView::create(h, &late);
    // Lets the whole schedule run out before the window is shown. The further second below would
    // reveal a seventh attempt.
    env().advance(0.75);
    late.show();
    env().advance(1);
    EXPECT_NE(late.focusWidget(), never) << "after six attempts it gives up";
    EXPECT_EQ(KeyView::findKeyViews(&window), QList<KeyView*>{view});
}

TEST_F(KeyViewTest, QtKeyPressesAreTranslatedAndUnhandledOnesPropagate) {
    QStringList log;
    QWidget parent;
    KeyView* view = KeyView::create(recording(log), &parent);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &down);
    EXPECT_TRUE(down.isAccepted());
    // Qt reports Shift+Tab as Key_Backtab, and a plain QWidget would use it to move the focus. The
    // view has to catch it first and log it as Tab with Shift.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(view, &tab);
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, "/");
    QCoreApplication::sendEvent(view, &slash);
    // A new key event starts out accepted, so this shows that the view actively ignored the slash;
    // Qt then offers such an event to the parent.
    EXPECT_FALSE(slash.isAccepted());
    EXPECT_EQ(log, (QStringList{"down", "tab:1"}));
}

}  // namespace
