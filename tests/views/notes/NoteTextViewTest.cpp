/*
 * Exercises the note editor through typed keys, direct calls and the clipboard, and compares the
 * resulting plain text and character formats. List markers and checkboxes are ordinary characters
 * in the text, so most list checks are string comparisons with the caret placed beforehand. Pasted
 * HTML goes further: it is written by RichTextCodec, read into a second document and compared
 * property by property. The last test swaps in clipboard data that counts its reads, to pin down
 * how often a paste asks for what is offered.
 */
#include "services/notes/RichTextCodec.h"
#include "support/TestEnvironment.h"
#include "views/notes/NoteTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::KeyEventInfo;
namespace Flag = platform::KeyFlag;

class NoteTextViewTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        view = std::make_unique<NoteTextView>();
        view->resize(320, 300);
    }
    // Replacing the text also clears the undo history, so a later undo reaches back only to edits
    // made after this call. The caret is set separately because the new text leaves it at the
    // start.
    void setText(const QString& text, int caret) {
        view->setPlainText(text);
        QTextCursor c = view->textCursor();
        c.setPosition(caret);
        view->setTextCursor(c);
    }
    // The anchor stays at the first position and the caret ends at the second, so the selection
    // holds the characters from the first up to, but not including, the second.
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
    // The space completes a shortcut, and the x in the second row shows that typing goes on behind
    // the marker. The space inside "[ ]" must not convert anything early. Indentation still counts
    // as the line start, a word before the dash does not, and a plus sign is no shortcut.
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
    // The hash and its space are gone and the indentation stays. No character carries the heading
    // yet: it lives in the format for the next typed text, which is why the checks read
    // currentCharFormat.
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
    // A new item copies the indentation and the kind of marker, but its box starts unticked even
    // after a ticked one. With the caret at 3 in the third row, box, space and "a" stay and "b"
    // moves behind a fresh box. Return on an item without text removes marker and indentation
    // instead of adding a line.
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
    // The text had 7 characters and gained one tab, so a size of 8 means the selection still
    // covers all of it and another Tab would act on the same lines.
    EXPECT_EQ(view->textCursor().selectedText().size(), 8);

    struct Case {
        QString before;
        QString after;
    };
    // One step takes off a single tab or at most two spaces: three spaces leave one, and a tab
    // before two spaces leaves both spaces. A line with no indentation stays as it is.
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
    // Outside a list, Tab is an ordinary character at the caret.
    setText("plain", 5);
    key(Qt::Key_Tab);
    EXPECT_EQ(text(), "plain\t");
}

TEST_F(NoteTextViewTest, CheckboxTogglesOnItsOwnCharacterOnly) {
    setText("  \u2610 task", 0);
    // The box is character 2, after two spaces. A click on its left half gives position 2 and one
    // on its right half gives 3, so both have to toggle it.
    EXPECT_TRUE(view->toggleCheckbox(3));  // the right half lands after the box
    EXPECT_EQ(text(), "  \u2611 task");
    EXPECT_TRUE(view->toggleCheckbox(2));
    EXPECT_EQ(text(), "  \u2610 task");
    EXPECT_FALSE(view->toggleCheckbox(6));
    EXPECT_FALSE(view->toggleCheckbox(0));
    // Takes back only the second toggle, so each successful toggle is an undo step of its own, and
    // the two refused calls left no step behind.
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
    // Bold answers to Command or Control, but not with Shift or Option added. The size keys need
    // Command, and "+" is accepted together with Shift. Refused keys must report false.
    const QList<Case> cases = {
        {Flag::Command, "b", true},  {Flag::Control, "b", true},  {Flag::Command | Flag::Shift, "b", false},
        {Flag::Command, "=", true},  {Flag::Command | Flag::Shift, "+", true}, {Flag::Control, "=", false},
        {Flag::Command | Flag::Option, "b", false}, {0, "b", false}, {Flag::Command, "q", false},
    };
    // The calls all act on the same selection, so their effects add up and the order and number of
    // handled rows decide the final format checked below.
    for (const Case& c : cases) {
        KeyEventInfo k;
        k.flags = c.flags;
        k.charactersIgnoringModifiers = c.key;
        EXPECT_EQ(view->handleFormattingShortcut(k), c.handled) << c.key.toStdString() << " " << c.flags;
    }
    // Bold on and off again, two size steps up: regular, 18 points.
    QTextCursor probe(view->document());
    // A cursor reports the format of the character before it, so position 1 reads the first
    // letter.
    probe.setPosition(1);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 18);
}

TEST_F(NoteTextViewTest, SizeStopsAtItsLimits) {
    setText("x", 0);
    select(0, 1);
    // Sixty steps of 2 are far more than the range between the limits, so both loops run into
    // their stop: 96 going up, then 8 going down.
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
    // The picture is a single character at position 0, so its format is read from position 1.
    c.setPosition(1);
    const QTextImageFormat f = c.charFormat().toImageFormat();
    EXPECT_DOUBLE_EQ(f.width(), view->maxImageWidth());
    // The picture is twice as wide as high, so the height is half the shown width, rounded to a
    // whole number.
    EXPECT_DOUBLE_EQ(f.height(), std::round(500 * view->maxImageWidth() / 1000));
}

// Each block's text and format, and each run of text with its format; pictures by size, as
// their names change with every read.
QStringList describe(const QTextDocument& doc) {
    // The format is taken by value, so dropping the image name changes only this copy and not the
    // document. The properties come back sorted by key, which makes the joined strings comparable.
    const auto props = [](QTextFormat f) {
        f.clearProperty(QTextFormat::ImageName);
        QStringList out;
        const auto all = f.properties();
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            const QVariant& v = it.value();
            // A brush has no string form in QVariant and would come out empty, hiding a lost or
            // changed colour, so its colour is written with alpha.
            const QString value = v.typeId() == QMetaType::QBrush ? v.value<QBrush>().color().name(QColor::HexArgb)
                                                                  : v.toString();
            out << QString::number(it.key()) + u'=' + value;
        }
        return out.join(u',');
    };
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        out << QStringLiteral("block %1 [%2] list=%3").arg(b.text(), props(b.blockFormat())).arg(b.textList() != nullptr);
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out << QStringLiteral("  %1 [%2]").arg(it.fragment().text(), props(it.fragment().charFormat()));
    }
    return out;
}

TEST_F(NoteTextViewTest, PastedRichTextLooksTheSameAfterItIsStoredAndReadBack) {
    struct Case {
        const char* html;
        QString text;  // as pasted
        std::function<void(const QTextDocument&)> check;
    };
    // The cursor's constructor wants a non-const document, but the cursor is only used for
    // reading. The added 1 makes the argument the index of the character itself: in "see this page
    // now", 4 is the "t" of the link and 14 the "n" after it.
    const auto charAt = [](const QTextDocument& d, int position) {
        QTextCursor c(const_cast<QTextDocument*>(&d));
        c.setPosition(position + 1);
        return c.charFormat();
    };
    // Lists become text with their markers written out: a nested item gains a tab, and a second
    // numbered list starts over in its own style. The optional check looks at formats that the
    // plain text cannot show, such as a size in pixels staying in pixels.
    const QList<Case> cases = {
        {"<ul><li>milk</li><li>eggs<ul><li>brown</li></ul></li></ul>", "\u2022 milk\n\u2022 eggs\n\t\u2022 brown", {}},
        {"<ol><li>one</li><li>two</li></ol><ol type=\"a\"><li>x</li></ol>", "1. one\n2. two\na. x", {}},
        {"see <a href=\"https://example.com/p?q=1&amp;r=\u00e9\">this page</a> now", "see this page now",
         [&](const QTextDocument& d) {
             EXPECT_EQ(charAt(d, 4).anchorHref(), "https://example.com/p?q=1&r=\u00e9");
             EXPECT_TRUE(charAt(d, 4).isAnchor());
             EXPECT_TRUE(charAt(d, 14).anchorHref().isEmpty());
         }},
        {"<span style=\"background-color:#ffee00\">marked</span>", "marked",
         [&](const QTextDocument& d) { EXPECT_EQ(charAt(d, 0).background().color(), QColor(0xff, 0xee, 0x00)); }},
        {"<span style=\"font-size:13px\">small</span> <span style=\"font-size:19pt\">big</span>", "small big",
         [&](const QTextDocument& d) {
             EXPECT_EQ(charAt(d, 0).intProperty(QTextFormat::FontPixelSize), 13);
             EXPECT_EQ(charAt(d, 6).fontPointSize(), 19);
         }},
        {"<h1>Title</h1><h3>Part</h3><p>body</p>", "Title\nPart\nbody",
         [&](const QTextDocument& d) {
             EXPECT_EQ(d.findBlockByNumber(0).blockFormat().headingLevel(), 1);
             EXPECT_EQ(d.findBlockByNumber(1).blockFormat().headingLevel(), 3);
             EXPECT_EQ(d.findBlockByNumber(2).blockFormat().headingLevel(), 0);
             EXPECT_EQ(charAt(d, 0).intProperty(QTextFormat::FontSizeAdjustment), 3);
             EXPECT_EQ(charAt(d, 0).fontWeight(), QFont::Bold);
         }},
        {"E=mc<sup>2</sup>, H<sub>2</sub>O, <span style=\"font-weight:600\">semi</span>", "E=mc2, H2O, semi",
         [&](const QTextDocument& d) {
             EXPECT_EQ(charAt(d, 4).verticalAlignment(), QTextCharFormat::AlignSuperScript);
             EXPECT_EQ(charAt(d, 8).verticalAlignment(), QTextCharFormat::AlignSubScript);
             EXPECT_EQ(charAt(d, 12).fontWeight(), 600);
         }},
        // Tables are not kept: their cells become lines at once, between the table's empty
        // lines before and after.
        {"<table><tr><td>a</td><td>b</td></tr></table>", "\na\nb\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        view->clear();
        auto* mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(c.html));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(mime);
        view->paste();
        const QTextDocument& pasted = *view->document();
        EXPECT_EQ(pasted.toPlainText(), c.text);
        // The markers are characters now; a block still in a Qt list would show a second marker
        // beside them.
        for (QTextBlock b = pasted.begin(); b.isValid(); b = b.next()) EXPECT_FALSE(b.textList()) << b.text().toStdString();
        if (c.check) c.check(pasted);

        const QByteArray stored = RichTextCodec::write(pasted);
        QTextDocument reloaded;
        ASSERT_TRUE(RichTextCodec::read(stored, reloaded));
        EXPECT_EQ(describe(reloaded), describe(pasted));
        // The same check runs on the copy read back, so a format lost in storage is reported by
        // the accessor that misses it.
        if (c.check) c.check(reloaded);
        // Writing the copy has to give the same bytes, so storing a note again without an edit
        // does not alter it.
        EXPECT_EQ(RichTextCodec::write(reloaded), stored);
    }
}

// Clipboard data as another program offers it: formats announced, each answered (or not)
// with what the table gives, every read counted.
class OfferedData : public QMimeData {
public:
    OfferedData(QStringList offered, QHash<QString, QVariant> answers) : offered_(std::move(offered)), answers_(std::move(answers)) {}
    QStringList formats() const override {
        // QMimeData's default hasFormat, and with it hasHtml and its kin, asks for this list anew
        // on each call. A paste that used them one after another would therefore push the count
        // past one.
        ++formatReads;
        return offered_;
    }
    mutable int formatReads = 0;
    mutable QHash<QString, int> reads;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        // Counted before the lookup, so a format without an answer is counted too. For such a
        // format the table gives an invalid QVariant, which stands for an owner that does not
        // reply.
        ++reads[format];
        return answers_.value(format);
    }

private:
    QStringList offered_;
    QHash<QString, QVariant> answers_;
};

// Ctrl+V reads the clipboard's list of formats once and each format at most once (a late
// owner makes every read wait), and a format announced but empty or unreadable gives way to
// the next.
TEST_F(NoteTextViewTest, PastingReadsWhatTheClipboardOffersOnceAndSkipsEmptyFormats) {
    const QString html = QStringLiteral("text/html"), plain = QStringLiteral("text/plain");
    // Richer formats come first and plain text is the fallback when they are empty, unanswered or,
    // like the picture, present but not decodable. In the COMPOUND_TEXT row the byte e9 is
    // Latin-1, and the escape sequences switch to UTF-8 for the check mark and back.
    const struct {
        const char* name;
        QStringList offered;
        QHash<QString, QVariant> answers;
        QString pasted;
    } cases[] = {
        {"nothing offered", {}, {}, ""},
        {"HTML announced, empty", {html, plain}, {{html, QByteArray()}, {plain, QByteArray("words")}}, "words"},
        {"HTML unanswered", {html, plain}, {{plain, QByteArray("words")}}, "words"},
        {"HTML", {html, plain}, {{html, QByteArray("<b>bold</b> text")}, {plain, QByteArray("plain")}}, "bold text"},
        {"rich text announced, empty", {"application/x-qrichtext", plain}, {{plain, QByteArray("words")}}, "words"},
        {"picture unreadable", {"image/png", plain}, {{"image/png", QByteArray("not a picture")}, {plain, QByteArray("words")}}, "words"},
        {"text announced, empty", {plain}, {{plain, QByteArray()}}, ""},
        {"older X11 text only", {"COMPOUND_TEXT"}, {{"COMPOUND_TEXT", QByteArray("caf\xe9 \x1b%Gok \xe2\x9c\x93\x1b%@")}},
         QString::fromUtf8("café ok ✓")},
        {"only other kinds", {"application/octet-stream"}, {{"application/octet-stream", QByteArray("x")}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->clear();
        // The clipboard owns this object and keeps it until the next round replaces it, so its
        // counters can still be read after the paste.
        auto* offered = new OfferedData(c.offered, c.answers);
        QApplication::clipboard()->setMimeData(offered);
        // Goes through the key event instead of calling paste directly, so the shortcut's own path
        // is counted as well.
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text(), c.pasted);
        EXPECT_EQ(offered->formatReads, 1);
        for (auto it = offered->reads.cbegin(); it != offered->reads.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
        if (c.offered.isEmpty()) {
            // With an empty list, not even a speculative request for text may reach the owner.
            EXPECT_TRUE(offered->reads.isEmpty());
        }
    }
}

}  // namespace
}  // namespace wendlow::test
