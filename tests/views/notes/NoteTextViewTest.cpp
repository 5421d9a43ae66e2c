#include "support/TestEnvironment.h"
#include "views/notes/NoteTextView.h"

#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace wendlow::test {
namespace {

using platform::KeyEventInfo;
namespace Flag = platform::KeyFlag;

class NoteTextViewTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        view = std::make_unique<NoteTextView>();
        view->resize(320, 300);
    }
    void setText(const QString& text, int caret) {
        view->setPlainText(text);
        QTextCursor c = view->textCursor();
        c.setPosition(caret);
        view->setTextCursor(c);
    }
    void select(int from, int to) {
        QTextCursor c = view->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(c);
    }
    void type(const QString& text) { QTest::keyClicks(view.get(), text); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(view.get(), Qt::Key(k), mods); }
    QString text() const { return view->toPlainText(); }
    int caret() const { return view->textCursor().position(); }

    std::unique_ptr<NoteTextView> view;
};

TEST_F(NoteTextViewTest, TypedLineShortcutsTurnIntoMarkersOnlyAtTheLineStart) {
    struct Case {
        QString before;
        QString typed;
        QString after;
    };
    const QList<Case> cases = {
        {"", "- ", "\u2022 "},
        {"", "* x", "\u2022 x"},
        {"", "[] ", "\u2610 "},
        {"", "[ ] ", "\u2610 "},
        {"\t", "- ", "\t\u2022 "},
        {"word ", "- ", "word - "},
        {"", "+ ", "+ "},
    };
    for (const Case& c : cases) {
        setText(c.before, int(c.before.size()));
        type(c.typed);
        EXPECT_EQ(text(), c.after) << c.typed.toStdString();
    }
}

TEST_F(NoteTextViewTest, HeadingShortcutSetsTheTypingFontUntilReturn) {
    setText("  ", 2);
    type("# ");
    EXPECT_EQ(text(), "  ");
    EXPECT_TRUE(NoteTextView::isHeadingFont(view->currentCharFormat().font()));
    EXPECT_EQ(view->currentCharFormat().font().pointSizeF(), 22);
    key(Qt::Key_Return);
    EXPECT_FALSE(NoteTextView::isHeadingFont(view->currentCharFormat().font()));
    EXPECT_EQ(view->currentCharFormat().font().pointSizeF(), 14);
    // The undo of a converted shortcut takes the space and the conversion back together.
    setText("", 0);
    type("-");
    type(" ");
    view->undo();
    EXPECT_EQ(text(), "-");
}

TEST_F(NoteTextViewTest, ReturnContinuesAndEndsLists) {
    struct Case {
        QString before;
        int caret;
        QString after;
    };
    const QList<Case> cases = {
        {"\u2022 milk", 6, "\u2022 milk\n\u2022 "},
        {"\t\u2611 done", 7, "\t\u2611 done\n\t\u2610 "},
        {"\u2610 ab", 3, "\u2610 a\n\u2610 b"},
        {"\u2022 ", 2, ""},
        {"  \u2610 ", 4, ""},
        {"plain", 5, "plain\n"},
    };
    for (const Case& c : cases) {
        setText(c.before, c.caret);
        key(Qt::Key_Return);
        EXPECT_EQ(text(), c.after) << c.before.toStdString();
    }
}

TEST_F(NoteTextViewTest, TabIndentsOnlyListLinesAndShiftTabOutdents) {
    setText("a\n\u2022 b\nc", 0);
    select(0, 7);
    key(Qt::Key_Tab);
    EXPECT_EQ(text(), "a\n\t\u2022 b\nc");
    EXPECT_EQ(view->textCursor().selectedText().size(), 8);

    struct Case {
        QString before;
        QString after;
    };
    const QList<Case> outdent = {
        {"   \u2022 x", " \u2022 x"},
        {"\t  \u2022 x", "  \u2022 x"},
        {"\u2022 x", "\u2022 x"},
    };
    for (const Case& c : outdent) {
        setText(c.before, 0);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(text(), c.after) << c.before.toStdString();
    }
    setText("plain", 5);
    key(Qt::Key_Tab);
    EXPECT_EQ(text(), "plain\t");
}

TEST_F(NoteTextViewTest, CheckboxTogglesOnItsOwnCharacterOnly) {
    setText("  \u2610 task", 0);
    EXPECT_TRUE(view->toggleCheckbox(3));  // the right half lands after the box
    EXPECT_EQ(text(), "  \u2611 task");
    EXPECT_TRUE(view->toggleCheckbox(2));
    EXPECT_EQ(text(), "  \u2610 task");
    EXPECT_FALSE(view->toggleCheckbox(6));
    EXPECT_FALSE(view->toggleCheckbox(0));
    view->undo();
    EXPECT_EQ(text(), "  \u2611 task");
}

TEST_F(NoteTextViewTest, FormattingKeysAnswerSuperAndTheStandardSequences) {
    setText("hello", 0);
    select(0, 5);
    struct Case {
        quint64 flags;
        QString key;
        bool handled;
    };
    const QList<Case> cases = {
        {Flag::Command, "b", true},  {Flag::Control, "b", true},  {Flag::Command | Flag::Shift, "b", false},
        {Flag::Command, "=", true},  {Flag::Command | Flag::Shift, "+", true}, {Flag::Control, "=", false},
        {Flag::Command | Flag::Option, "b", false}, {0, "b", false}, {Flag::Command, "q", false},
    };
    for (const Case& c : cases) {
        KeyEventInfo k;
        k.flags = c.flags;
        k.charactersIgnoringModifiers = c.key;
        EXPECT_EQ(view->handleFormattingShortcut(k), c.handled) << c.key.toStdString() << " " << c.flags;
    }
    // Bold on and off again, two size steps up: regular, 18 points.
    QTextCursor probe(view->document());
    probe.setPosition(1);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 18);
}

TEST_F(NoteTextViewTest, SizeStopsAtItsLimits) {
    setText("x", 0);
    select(0, 1);
    for (int i = 0; i < 60; ++i) view->adjustFontSize(2);
    QTextCursor probe(view->document());
    probe.setPosition(1);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 96);
    for (int i = 0; i < 60; ++i) view->adjustFontSize(-2);
    probe.setPosition(1);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 8);
}

TEST_F(NoteTextViewTest, PicturesAreShownAtMostTheTextWidthInProportion) {
    view->resize(316, 300);
    QImage wide(1000, 500, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    view->insertImage(wide);
    QTextCursor c(view->document());
    c.setPosition(1);
    const QTextImageFormat f = c.charFormat().toImageFormat();
    EXPECT_DOUBLE_EQ(f.width(), view->maxImageWidth());
    EXPECT_DOUBLE_EQ(f.height(), std::round(500 * view->maxImageWidth() / 1000));
}

}  // namespace
}  // namespace wendlow::test
