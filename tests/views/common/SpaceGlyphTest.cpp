/*
 * Draws icon values through SpaceGlyph and SymbolImages and judges the result by counting or
 * comparing pixels rather than against stored pictures. Two helpers carry most of it: one paints a
 * value onto a clear 40 × 40 canvas, the other counts the pixels close to a given colour. Cases
 * that need a custom picture first write it into the folder CustomIconStore names, then refer to
 * it with the "custom:" prefix. The reasons given for values that draw nothing are checked as
 * exact strings.
 */
#include "views/common/SpaceGlyph.h"

#include "services/settings/CustomIconStore.h"
#include "services/settings/SpaceIcon.h"
#include "services/settings/SpaceTemplate.h"
#include "support/TestEnvironment.h"
#include "views/common/SymbolImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>

namespace wendlow {
namespace WENDLOW_UNIT {

class SpaceGlyphTest : public test::WendlowTest {
protected:
    // The share of pixels of `image` drawn in about `tint`.
    static int tintedPixels(const QImage& image, const QColor& tint) {
        int n = 0;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QColor c = argb.pixelColor(x, y);
                // Edge pixels blended by antialiasing fall below the alpha limit and are not
                // counted. Green is not compared, so a tint has to differ in red or blue from
                // whatever else is drawn.
                if (c.alpha() > 200 && std::abs(c.red() - tint.red()) < 40 && std::abs(c.blue() - tint.blue()) < 40) ++n;
            }
        return n;
    }

    // A 10 × 10 green picture in the custom icons folder.
    static bool saveGreenPicture(const QString& path) {
        // QImage::save does not create folders, so the path is made first; mkpath also succeeds
        // when the folder is already there.
        if (!QDir().mkpath(QFileInfo(path).path())) return false;
        QImage green(10, 10, QImage::Format_ARGB32);
        green.fill(Qt::green);
        return green.save(path);
    }

    // Paints one icon into a 40 × 40 square, larger than the sizes the tests ask for, so a glyph
    // drawn bigger than asked is not cut off.
    static QImage render(const QString& icon, double size, const QColor& color) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; without this fill the counts and the image
        // comparisons would depend on leftover memory.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SpaceGlyph::paint(painter, QRectF(0, 0, 40, 40), icon, size, color);
        return image;
    }
};

TEST_F(SpaceGlyphTest, EveryCatalogueAndInterfaceSymbolHasAGlyph) {
    // Stops here when the symbol font is missing, since each name below would otherwise fail for
    // that same reason.
    ASSERT_TRUE(SymbolImages::fontAvailable());
    QStringList names;
    for (const SpaceIcon::Category& c : SpaceIcon::categories())
        for (const SpaceIcon& icon : c.second) names.append(icon.symbol);
    // Counted before the interface names are added, so it pins the size of the catalogue alone.
    // Adding or removing a catalogue icon means changing this number.
    EXPECT_EQ(names.size(), 150);
    names << "xmark" << "xmark.circle.fill" << "magnifyingglass" << "chevron.right" << "display" << "display.2"
          << "gearshape" << "note.text" << "moon.zzz" << "plus.circle.dashed" << "photo" << "checkmark" << "app";
    // The built-in templates' cards show their icons too.
    for (const SpaceTemplate& t : SpaceTemplate::builtIns())
        if (t.icon) names.append(*t.icon);
    for (const QString& name : names) {
        EXPECT_TRUE(SymbolImages::hasSymbol(name)) << name.toStdString();
        const QImage image = SymbolImages::image(name, 16, 500, Qt::red, 2);
        // 16 points at a scale of 2 give 32 pixels a side.
        EXPECT_EQ(image.size(), QSize(32, 32)) << name.toStdString();
        EXPECT_GT(tintedPixels(image, Qt::red), 5) << name.toStdString();
    }
    EXPECT_TRUE(SymbolImages::image("com.apple.Safari", 16, 400, Qt::red).isNull());
    EXPECT_FALSE(SymbolImages::hasSymbol("not.a.symbol"));
    // A heavier weight covers more pixels; a template is black.
    EXPECT_GT(tintedPixels(SymbolImages::image("star.fill", 20, 700, Qt::blue), Qt::blue),
              tintedPixels(SymbolImages::image("star.fill", 20, 400, Qt::blue), Qt::blue));
    // Clear pixels are also black in their colour values; the alpha limit in tintedPixels keeps
    // them out of this count.
    EXPECT_GT(tintedPixels(SymbolImages::templateImage("star.fill", 20, 400), Qt::black), 20);
}

TEST_F(SpaceGlyphTest, DrawsEachKindOfIconValue) {
    const QString folder = *CustomIconStore().customIconsFolderURL();
    ASSERT_TRUE(saveGreenPicture(folder + "/custom_0000ABCD.png"));

    // `side` is the side drawn for a requested size of 20: a custom picture that loads gets 22,
    // the other values keep 20. `drawsTint` is false for the picture because it keeps its own
    // green, and for the missing ones because their placeholder is grey.
    struct Case {
        QString icon;
        double side;
        bool drawsTint;
    } cases[] = {
        {"star.fill", 20, true},
        {"custom:custom_0000ABCD.png", 22, false},
        {"custom:missing.png", 20, false},
        {"custom:../../escape.png", 20, false},
        {"com.apple.Safari", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon.toStdString());
        EXPECT_EQ(SpaceGlyph::drawnSide(c.icon, 20), c.side);
        EXPECT_EQ(tintedPixels(render(c.icon, 20, Qt::red), Qt::red) > 0, c.drawsTint);
    }
    // A full 22 × 22 square has 484 pixels; asking for more than 300 leaves room for softened or
    // cut edges, yet is far above the 100 pixels of the source picture, so it must have been
    // scaled up.
    EXPECT_GT(tintedPixels(render("custom:custom_0000ABCD.png", 20, Qt::red), Qt::green), 300);
    // An emoji ignores the colour.
    EXPECT_EQ(SpaceGlyph::drawnSide("emoji:🚀", 20), 20);
    // Equal images under two different colours show that the tint has no effect on the emoji.
    EXPECT_EQ(render("emoji:🚀", 20, Qt::red), render("emoji:🚀", 20, Qt::blue));
    // A missing picture shows the faint grey square instead; a bundle ID shows nothing.
    EXPECT_GT(render("custom:missing.png", 20, Qt::red).pixelColor(20, 20).alpha(), 40);
    EXPECT_EQ(render("com.apple.Safari", 20, Qt::red).pixelColor(20, 20).alpha(), 0);
}

// What cannot be drawn is named with its reason: the tray and the URL command go by it.
TEST_F(SpaceGlyphTest, SaysWhyAValueDrawsNothing) {
    const QString folder = *CustomIconStore().customIconsFolderURL();
    ASSERT_TRUE(saveGreenPicture(folder + "/custom_0000ABCD.png"));
    // The temporary QFile creates the file and closes it at the end of the statement. It exists
    // but holds no image data, so it must be reported just like a file that is missing.
    ASSERT_TRUE(QFile(folder + "/custom_0000BAD0.png").open(QIODevice::WriteOnly));  // empty: no picture

    // `why` is empty when nothing stands in the way of drawing. Two blanks after "emoji:" count as
    // empty, "AB" is refused for its length, and a single plain letter is accepted. A path that
    // climbs out of the folder gets the same reason as a missing picture.
    const struct {
        QString icon;
        std::optional<QString> why;
    } cases[] = {
        {"", std::nullopt},
        {"star.fill", std::nullopt},
        {"not.a.symbol", "no icon has that name"},
        {"org.gnome.Calculator", "no icon has that name"},
        {"3", "no icon has that name"},
        {"custom:custom_0000ABCD.png", std::nullopt},
        {"custom:custom_0000BAD0.png", "no picture of that name loads from the custom icons folder"},
        {"custom:missing.png", "no picture of that name loads from the custom icons folder"},
        {"custom:../../escape.png", "no picture of that name loads from the custom icons folder"},
        {"emoji:A", std::nullopt},
        {"emoji:", "the emoji is empty"},
        {"emoji:  ", "the emoji is empty"},
        {"emoji:AB", "an emoji icon is one character"},
        {"emoji:\u0007", "the emoji is a control character"},
        // A character not yet assigned: no font has it, so it would draw a box or nothing.
        {"emoji:\u0378", "no font here draws it"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpaceGlyph::whyNotDrawn(c.icon), c.why) << c.icon.toStdString();
}

// Measures the drawn height of emoji at size 13 and asks for at least 11 rows, which a small
// outline from a text font would not reach. It is skipped where the colour font is not installed,
// as the result depends on that face.
TEST_F(SpaceGlyphTest, EmojiStandAsTallAsTheTextBesideThem) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        GTEST_SKIP() << "no colour emoji face installed";
    // Height from the first to the last row with visible ink, both included: ink in rows 14 to 25
    // gives 25 - 14 + 1 = 12. An image without ink gives 0, so an emoji that is not drawn fails
    // the comparison.
    auto inkHeight = [](const QImage& image) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > 40) {
                    // Rows are scanned downwards, so `top` is set once while `bottom` keeps moving
                    // to the latest row with ink.
                    if (top < 0) top = y;
                    bottom = y;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    // The coffee cup is also in the general text face, as a small outline; the rocket is not.
    for (const char* emoji : {"emoji:🚀", "emoji:☕", "emoji:✈"}) {
        SCOPED_TRACE(emoji);
        EXPECT_GE(inkHeight(render(QString::fromUtf8(emoji), 13, Qt::black)), 11);
    }
}

}  // namespace
}  // namespace wendlow
