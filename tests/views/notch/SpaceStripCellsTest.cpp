/*
 * Holds the strip's cells to two promises of legibility. The first test crosses three looks with
 * twenty colours, current or not, and measures the number's ink against the tile that the same
 * arguments give. The second sets the regular and bold faces of a name against the tile's width.
 */
#include "views/notch/SpaceStripCells.h"

#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"
#include "views/switcher/SwitcherTheme.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace wendlow {
namespace WENDLOW_UNIT {

class SpaceStripCellsTest : public test::WendlowTest {};

// White and black are the extremes a number can sit on; palette entries 0 to 17 join them.
QList<QColor> spaceColors() {
    QList<QColor> colors{Qt::white, Qt::black};
    for (int i = 0; i < 18; ++i) colors.append(paletteColor(i));
    return colors;
}

TEST_F(SpaceStripCellsTest, NumbersReadOnEveryTileInEveryLook) {
    struct Case {
        const char* name;
        SpaceStripCells::Look look;
    };
    for (const Case& c : QList<Case>{{"notch", SpaceStripCells::notchLook()},
                                     {"top bar dark", SpaceStripCells::topBarLook(true)},
                                     {"top bar light", SpaceStripCells::topBarLook(false)}}) {
        for (const QColor& space : spaceColors()) {
            for (bool current : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " " + space.name().toStdString() + (current ? " current" : ""));
                const QColor tile = SpaceStripCells::tileColor(space, current, c.look);
                const QColor ink = SpaceStripCells::numberColor(space, current, c.look);
                // Ink with an alpha below one has no contrast of its own, so it is laid over the
                // tile first. 4.5 is the WCAG AA minimum for normal text.
                EXPECT_GE(contrastRatio(composite(ink, tile), tile), 4.5);
            }
        }
    }
    // Where the look's own white reads, it stays.
    EXPECT_EQ(SpaceStripCells::numberColor(Qt::black, false, SpaceStripCells::notchLook()),
              SpaceStripCells::notchLook().number);
}

TEST_F(SpaceStripCellsTest, TheCurrentNameShowsWholeWhereTheOthersDo) {
    const QFont base = QGuiApplication::font();
    struct Case {
        QString name;
        bool whole;  // the regular face shows it whole
    };
    for (const Case& c : QList<Case>{{QStringLiteral("Desktop 1"), true},
                                     {QStringLiteral("Mail"), true},
                                     {QStringLiteral("A much longer Space name"), false}}) {
        SCOPED_TRACE(c.name.toStdString());
        const QFont regular = SpaceStripCells::nameFont(base, c.name, false);
        const QFont bold = SpaceStripCells::nameFont(base, c.name, true);
        // Checks the table's own claim against the font in use. With another font a name could
        // change sides and the bold checks below would prove nothing, so the test stops here.
        ASSERT_EQ(QFontMetricsF(regular).horizontalAdvance(c.name) <= SpaceStripCells::tileWidth, c.whole);
        EXPECT_GT(bold.weight(), regular.weight());
        if (c.whole) {
            EXPECT_LE(QFontMetricsF(bold).horizontalAdvance(c.name), SpaceStripCells::tileWidth);
        } else {
            EXPECT_EQ(bold.pixelSize(), regular.pixelSize()) << "a name cut anyway keeps its size";
        }
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
