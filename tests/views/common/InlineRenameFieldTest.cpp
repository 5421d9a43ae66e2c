/*
 * Drives a rename field with simulated keys and checks what it reports through its callbacks. The
 * fixture puts the field in a window's layout and gathers changes, commits, cancels and tabs in
 * one record that the tests read. Tests that type through focusedField depend on its order of
 * steps: show and activate the window, let 0.05 s pass so the field selects its text, then type.
 */
#include "views/common/InlineRenameField.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace wendlow {
namespace WENDLOW_UNIT {

class InlineRenameFieldTest : public test::WendlowTest {
protected:
    struct Seen {
        QStringList changes;
        int commits = 0;
        int cancels = 0;
        QList<bool> tabs;
    };

    InlineRenameField* makeField(QWidget* window, bool withTab) {
        InlineRenameField::Callbacks cb;
        cb.onTextChanged = [this](const QString& t) { seen.changes.append(t); };
        // onCommit carries no text, so the committed name is taken from the last change reported,
        // or is empty if nothing was typed.
        cb.onCommit = [this] {
            ++seen.commits;
            committedWith = seen.changes.isEmpty() ? QString() : seen.changes.last();
        };
        cb.onCancel = [this] { ++seen.cancels; };
        if (withTab) cb.onTab = [this](bool back) { seen.tabs.append(back); };
        auto* field = new InlineRenameField("Desktop 2", 14, std::nullopt, false, cb, window);
        window->layout()->addWidget(field);
        return field;
    }

    // A shown, active window holding the field.
    std::unique_ptr<QWidget> makeWindow() {
        auto window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        return window;
    }

    // ASSERT_TRUE returns from the function it stands in, so this has to stay void; after a
    // failure here the calling test still goes on.
    void showActive(QWidget* window) {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A field in a shown, active window, past its 0.05 s select-all, with `typed` typed.
    InlineRenameField* focusedField(bool withTab, const QString& typed) {
        // Assigning the new window destroys the one from an earlier call together with its field,
        // so a field pointer returned before is no longer valid.
        window_ = makeWindow();
        InlineRenameField* field = makeField(window_.get(), withTab);
        showActive(window_.get());
        // The select-all has to come before the typing, so that the keys replace "Desktop 2"
        // instead of adding to it.
        env().advance(0.05);
        QTest::keyClicks(field, typed);
        return field;
    }

    Seen seen;
    QString committedWith;
    // Declared last and so destroyed first: the field goes while the members its callbacks write
    // to still exist.
    std::unique_ptr<QWidget> window_;
};

TEST_F(InlineRenameFieldTest, TakesFocusWithEverythingSelectedAfterAMoment) {
    auto window = makeWindow();
    InlineRenameField* field = makeField(window.get(), false);
    showActive(window.get());
    // Drops any focus gained when the window became active, so the focus seen below can come only
    // from the field's own delayed step.
    field->clearFocus();
    EXPECT_FALSE(field->hasSelectedText());
    // The two advances bracket the 0.05 s delay: nothing at 0.04 s, focus and selection by 0.06 s.
    env().advance(0.04);
    EXPECT_FALSE(field->hasFocus());
    env().advance(0.02);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), "Desktop 2");
    // Typing replaces the old name, and every change is reported.
    QTest::keyClicks(field, "Mail");
    EXPECT_EQ(field->text(), "Mail");
    EXPECT_EQ(seen.changes.last(), "Mail");
}

TEST_F(InlineRenameFieldTest, FieldWithoutAWindowIsNotFocused) {
    InlineRenameField field("Notes", 13, QColor(Qt::red), true, {}, nullptr);
    env().advance(0.1);
    EXPECT_FALSE(field.hasFocus());
    EXPECT_EQ(field.selectedText(), "Notes");
    EXPECT_TRUE(field.isTransparent());
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(InlineRenameFieldTest, KeysBecomeCallbacks) {
    struct Case {
        const char* name;
        bool withTab;
        int key;
        Qt::KeyboardModifiers modifiers;
        int commits, cancels;
        QList<bool> tabs;
    } cases[] = {
        {"return commits once", false, Qt::Key_Return, Qt::NoModifier, 1, 0, {}},
        {"keypad enter commits", false, Qt::Key_Enter, Qt::KeypadModifier, 1, 0, {}},
        {"escape cancels", true, Qt::Key_Escape, Qt::NoModifier, 0, 1, {}},
        {"tab forward", true, Qt::Key_Tab, Qt::NoModifier, 0, 0, {false}},
        {"shift tab back", true, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, {true}},
        {"tab without a callback is the field's own", false, Qt::Key_Tab, Qt::NoModifier, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the rows, so the counts start again from zero before each.
        seen = {};
        InlineRenameField* field = focusedField(c.withTab, "Work");
        QTest::keyClick(field, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(seen.commits, c.commits);
        EXPECT_EQ(seen.cancels, c.cancels);
        EXPECT_EQ(seen.tabs, c.tabs);
        EXPECT_EQ(field->text(), "Work");  // Escape leaves the text as typed
        if (c.commits) {
            EXPECT_EQ(committedWith, "Work");
        }
    }
}

TEST_F(InlineRenameFieldTest, AnswersStandardKeySequences) {
    InlineRenameField* field = focusedField(true, "Mail");
    QTest::keySequence(field, QKeySequence::SelectAll);
    EXPECT_EQ(field->selectedText(), "Mail");
    // Cut also fills the clipboard with "Mail". Undo and redo leave the clipboard alone, so the
    // paste at the end has that text to bring back.
    QTest::keySequence(field, QKeySequence::Cut);
    EXPECT_EQ(field->text(), "");
    QTest::keySequence(field, QKeySequence::Undo);
    EXPECT_EQ(field->text(), "Mail");
    QTest::keySequence(field, QKeySequence::Redo);
    EXPECT_EQ(field->text(), "");
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text(), "Mail");
    EXPECT_EQ(seen.commits + seen.cancels, 0);
    EXPECT_TRUE(seen.tabs.isEmpty());
}

TEST_F(InlineRenameFieldTest, RedrawsNeverOverwriteTextBeingEdited) {
    InlineRenameField* field = focusedField(false, "Mai");
    // The same call is ignored while the field has focus and takes effect once the focus is gone.
    field->updateFromBinding("Desktop 2");
    EXPECT_EQ(field->text(), "Mai");
    field->clearFocus();
    field->updateFromBinding("Desktop 2");
    EXPECT_EQ(field->text(), "Desktop 2");
}

}  // namespace
}  // namespace wendlow
