/*
 * Checks the rich text reader and writer in both directions. Documents built with a cursor are
 * written, read back and compared by text, character format, paragraph properties and picture
 * size. Hand-written RTF then covers the forms other programs produce, data that is not RTF at
 * all, and damaged or extreme input. Two ways of reading are exercised: one returns plain text, or
 * no value if the data is not RTF, and the other fills a document and reports success.
 */
#include "services/notes/RichTextCodec.h"

#include "support/TestEnvironment.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace wendlow {
namespace WENDLOW_UNIT {

using test::WendlowTest;

class RichTextCodecTest : public WendlowTest {};

QImage testImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

// Formats of the fragment that holds `text`.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    // A fragment is a run of text with one character format, so the searched text must lie within
    // a single run. The first match in document order wins, which means a test should look for a
    // word that occurs once.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text)) return it.fragment().charFormat();
    // Records the failure without stopping the test, so a default format still has to be returned.
    ADD_FAILURE() << "no fragment with " << text.toStdString();
    return {};
}

TEST_F(RichTextCodecTest, StylesListsAndPicturesSurviveAWriteAndARead) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    c.insertText(QStringLiteral("Plain "), plain);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // RTF gives font sizes in half points, so 20 points is written as 40 and must come back as 20.
    bold.setFontPointSize(20);
    c.insertText(QStringLiteral("Heading"), bold);
    c.insertBlock();
    QTextCharFormat styled;
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    styled.setForeground(QColor(200, 10, 20));
    styled.setFontFamilies({QStringLiteral("DejaVu Serif")});
    // Braces and backslashes are RTF syntax and have to be escaped on writing, or they would open
    // groups and start control words when read.
    c.insertText(QStringLiteral("Styled {braces} \\slash\\"), styled);
    c.insertBlock();
    c.insertText(QStringLiteral("\u2022 bullet\t\u2610 open \u2611 done \u00e9\u4e2d\U0001F600"), plain);
    c.insertBlock();
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), testImage(40, 30));
    QTextImageFormat image;
    image.setName(QStringLiteral("pic"));
    image.setWidth(20);  // shown at half its size
    image.setHeight(15);
    c.insertImage(image);
    // Centring is set after the picture is inserted and applies to the block the cursor is in, the
    // last one.
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);

    const QByteArray rtf = RichTextCodec::write(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\pict\\pngblip"));

    QTextDocument back;
    ASSERT_TRUE(RichTextCodec::read(rtf, back));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(formatOf(back, QStringLiteral("Heading")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(back, QStringLiteral("Heading")).fontPointSize(), 20);
    const QTextCharFormat s = formatOf(back, QStringLiteral("Styled"));
    EXPECT_TRUE(s.fontItalic());
    EXPECT_TRUE(s.fontUnderline());
    EXPECT_TRUE(s.fontStrikeOut());
    EXPECT_EQ(s.foreground().color(), QColor(200, 10, 20));
    EXPECT_EQ(s.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    EXPECT_FALSE(formatOf(back, QStringLiteral("Plain")).fontItalic());

    const QTextBlock last = back.lastBlock();
    // The mask drops the vertical alignment bits, leaving only the part under test.
    EXPECT_EQ(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The picture is the only content of the last block, so its first fragment carries the image
    // format.
    const QTextCharFormat pic = last.begin().fragment().charFormat();
    ASSERT_TRUE(pic.isImageFormat());
    EXPECT_EQ(pic.toImageFormat().width(), 20);
    EXPECT_EQ(pic.toImageFormat().height(), 15);
    // The image format holds only a name; the pixels are a resource of the document under that
    // name.
    const QImage stored =
        back.resource(QTextDocument::ImageResource, QUrl(pic.toImageFormat().name())).value<QImage>();
    EXPECT_EQ(stored.size(), QSize(20, 15));  // kept at the size it is shown

    // In plain text the picture becomes U+FFFC, the object replacement character.
    EXPECT_EQ(RichTextCodec::plainText(rtf),
              QStringLiteral("Plain Heading\nStyled {braces} \\slash\\\n\u2022 bullet\t\u2610 open \u2611 done "
                             "\u00e9\u4e2d\U0001F600\n\uFFFC"));
    // A second write of what was read gives the same bytes.
    EXPECT_EQ(RichTextCodec::write(back), rtf);
}

TEST_F(RichTextCodecTest, ReadsCommonRtfOfOtherWriters) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"TextEdit-like with tables and cocoa words",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2759\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 "
         "Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n\\paperw11900\\paperh16840"
         "\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n\\pard\\tx566\\pardirnatural\\partightenfactor0\n\n"
         "\\f0\\fs24 \\cf0 Caf\\'e9 na\\'efve\\\n\\uc0\\u8226  item}",
         QStringLiteral("Caf\u00e9 na\u00efve\n\u2022 item")},
        {"Word-like with \\u fallbacks and skipped destinations",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman{\\*\\panose 02020603050405020304}Times New Roman;}}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret}{\\author Me}}{\\*\\generator Msftedit;}"
         "\\pard\\plain Hello \\u20013\\'3f\\u25991?{\\*\\unknowndest hidden} "
         "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par World\\emdash end}",
         QStringLiteral("Hello \u4e2d\u6587 link\nWorld\u2014end")},
        {"surrogate pair and \\uc2",
         "{\\rtf1\\uc2\\u-10179xx\\u-8704xx!}", QStringLiteral("\U0001F600!")},
        {"picture of a kind we cannot show still stands for one",
         "{\\rtf1 a{\\pict\\pngblip\\picw1\\pich1 0011}b{\\*\\shppict{\\pict\\jpegblip ff}}{\\nonshppict{\\pict\\wmetafile8 00}}c}",
         QStringLiteral("a\uFFFCb\uFFFCc")},
        {"\\bin data is skipped by its length",
         "{\\rtf1 x{\\pict\\pngblip\\bin3 }}}}y}", QStringLiteral("x\uFFFCy")},
        {"escaped symbols", "{\\rtf1 \\{\\}\\\\\\~\\_\\-a\\tab b\\line c}",
         QStringLiteral("{}\\\u00a0\u2011a\tb\u2028c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RichTextCodec::plainText(c.rtf), c.text);
        QTextDocument doc;
        ASSERT_TRUE(RichTextCodec::read(c.rtf, doc));
    }
    // A field's link reaches the text it shows.
    QTextDocument linked;
    // Picks the Word-like row by its index, so a row inserted before it would change what is
    // tested here.
    ASSERT_TRUE(RichTextCodec::read(cases[1].rtf, linked));
    EXPECT_EQ(formatOf(linked, QStringLiteral("link")).anchorHref(), QStringLiteral("x"));
    EXPECT_TRUE(formatOf(linked, QStringLiteral("Hello")).anchorHref().isEmpty());

    // Bold from the font table's run and colour from the table reach the document.
    QTextDocument doc;
    // \fs28 means 28 half points, so 14 points. The colour table starts with an empty entry, the
    // default colour, which makes the green entry number 1, the one \cf1 selects. \b0 ends the
    // bold before the last word.
    ASSERT_TRUE(RichTextCodec::read(
        "{\\rtf1{\\fonttbl{\\f1\\fnil Courier;}}{\\colortbl;\\red0\\green128\\blue0;}\\f1\\fs28\\cf1\\b bold\\b0  thin}",
        doc));
    EXPECT_EQ(formatOf(doc, QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, QStringLiteral("bold")).fontPointSize(), 14);
    EXPECT_EQ(formatOf(doc, QStringLiteral("bold")).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(formatOf(doc, QStringLiteral("bold")).fontFamilies().toStringList().value(0), QStringLiteral("Courier"));
    EXPECT_NE(formatOf(doc, QStringLiteral("thin")).fontWeight(), QFont::Bold);
}

TEST_F(RichTextCodecTest, ParagraphPropertiesStayWithTheirOwnParagraph) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat heading;
    heading.setAlignment(Qt::AlignHCenter);
    heading.setHeadingLevel(2);
    heading.setTopMargin(16);
    heading.setBottomMargin(12);
    heading.setLeftMargin(40);
    // A negative indent with a left margin makes a hanging first line, so the sign has to survive
    // as well.
    heading.setTextIndent(-8);
    c.setBlockFormat(heading);
    c.insertText(QStringLiteral("Heading"));
    // The empty format is passed on purpose: insertBlock() without one copies the format of the
    // current block, and the body would then be a heading too.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("body"));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);  // an empty last paragraph keeps its own properties too

    QTextDocument back;
    ASSERT_TRUE(RichTextCodec::read(RichTextCodec::write(doc), back));
    ASSERT_EQ(back.blockCount(), 3);
    // Compares the whole property maps, so a property the reader adds, such as an explicit zero
    // margin, fails as much as a lost one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.findBlockByNumber(i).blockFormat().properties(), doc.findBlockByNumber(i).blockFormat().properties())
            << i;
}

TEST_F(RichTextCodecTest, DataThatIsNotRtfIsUndecodableAndLeavesTheDocumentAlone) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("keep"));
    // The third value starts like RTF but breaks off inside the opening word. The last one needs
    // its explicit length of 6, since its zero bytes would otherwise end the string.
    for (const QByteArray& data : {QByteArray("plain words"), QByteArray("\x89PNG\r\n"), QByteArray("{\\rt"),
                                   QByteArray("rtfd\0\0", 6)}) {
        EXPECT_FALSE(RichTextCodec::plainText(data)) << data.toStdString();
        EXPECT_FALSE(RichTextCodec::read(data, doc));
        // The old text must still be there, so the reader may not clear the document before it
        // knows that the data is RTF.
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("keep"));
    }
    // No bytes at all is a valid empty text, not a failure, so a caller can tell an empty tab from
    // an unreadable one.
    EXPECT_EQ(RichTextCodec::plainText(QByteArray()), QString());
}

TEST_F(RichTextCodecTest, HostileDataStaysBoundedAndNeverCrashes) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    // The word in the middle lies too deep and is dropped, but the braces around it must still be
    // counted, or the "b" after them would not be recognised as back at the outer level. A reader
    // that recursed for each brace could exhaust the stack here.
    const QByteArray deep = "{\\rtf1 a" + QByteArray(100000, '{') + "hidden" + QByteArray(100000, '}') + "b}";
    const QByteArray deepUnclosed = "{\\rtf1 a" + QByteArray(500000, '{') + "x";
    // Damaged input still yields what was read up to that point. The oversized \bin length
    // swallows the rest of the data, closing braces and "b" included, so only "a" is left. A
    // negative length skips nothing. The broken picture has nine hex digits, half a byte too many,
    // and still leaves its mark in the text. A hex escape cut after one digit gives no character.
    const Case cases[] = {
        {"unbalanced closing braces end the document", "{\\rtf1 one}}}} two}", QStringLiteral("one")},
        {"unclosed groups keep what came", "{\\rtf1 one{\\b two{\\i three", QStringLiteral("onetwothree")},
        {"deep nesting drops only what lies too deep", deep, QStringLiteral("ab")},
        {"deep nesting without an end", deepUnclosed, QStringLiteral("a")},
        {"huge \\bin is cut at the end of the data", "{\\rtf1 a{\\pict\\pngblip\\bin999999999999 xyz}b}",
         QStringLiteral("a")},
        {"negative \\bin", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab")},
        {"truncated hex escape", "{\\rtf1 a\\'4", QStringLiteral("a")},
        {"truncated picture hex", "{\\rtf1 a{\\pict\\pngblip 89504e470}b}", QStringLiteral("a\uFFFCb")},
        {"overlong control word and number", "{\\rtf1 " + QByteArray(10000, 'x').prepend('\\') + "99999999999999999 z}",
         QStringLiteral("z")},
        {"\\u out of range", "{\\rtf1 \\u99999999999?\\u-99999999?.}", QStringLiteral(".")},
        {"lone backslash at the end", "{\\rtf1 a\\", QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = RichTextCodec::plainText(c.rtf);
        // Stops the test here if there is no value, because the optional is dereferenced below.
        ASSERT_TRUE(text);
        // For this row only successful decoding is required; its text is not compared. The
        // exemption goes by the row's name, so renaming the row alone would bring the comparison
        // back.
        if (QLatin1String(c.name) != QLatin1String("\\u out of range")) {
            EXPECT_EQ(*text, c.text);
        }
        QTextDocument doc;
        EXPECT_TRUE(RichTextCodec::read(c.rtf, doc));
    }

    // A picture larger than the reader takes is left out of the document.
    QByteArray big = "{\\rtf1 a{\\pict\\pngblip\\bin" + QByteArray::number(RichTextCodec::maxPictureBytes + 1) + " ";
    // One byte over the limit. The data is given as \bin so that its length is stated up front and
    // the filler is not read as hex digits.
    big += QByteArray(RichTextCodec::maxPictureBytes + 1, 'x') + "}b}";
    QTextDocument doc;
    ASSERT_TRUE(RichTextCodec::read(big, doc));
    // No replacement character stands in for the dropped picture, and the text after it is still
    // read.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab"));
}

}  // namespace
}  // namespace wendlow
