/*
 * Pins text measurement with exact numbers for the simulated metrics and with relations only for
 * the Qt metrics, whose results depend on the installed fonts.
 */
#include "platform/TextMetrics.h"
#include "platform/sim/SimTextMetrics.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

TEST(SimTextMetricsTest, MeasuresUserVisibleCharacters) {
    const sim::SimTextMetrics m;
    const FontSpec font{10, 400, FontDesign::Default};
    // At size 10 a character is 6 wide and a space 3, so "a b" is 15. An accent, a joined emoji or
    // a flag counts as one character.
    struct Case {
        QString text;
        double width;
    } cases[] = {
        {"", 0}, {"abc", 18}, {"a b", 15}, {"é", 6}, {"e\u0301", 6}, {"👩‍💻", 6}, {"🇩🇪x", 12},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(m.width(c.text, font), c.width) << c.text.toStdString();
    EXPECT_EQ(m.lineHeight(font), 13);
    EXPECT_EQ(m.lineHeight({14, 600, FontDesign::Rounded}), 18);
}

TEST(SimTextMetricsTest, WrapsAtSpacesAndInsideLongWords) {
    const sim::SimTextMetrics m;
    const FontSpec font{10, 400, FontDesign::Default};
    // "abc def" is 39 wide; at 30 it breaks at the space, which then adds no width, leaving 18 by
    // two lines of 13. Empty text still takes one line.
    struct Case {
        QString text;
        double wrapWidth;
        QSizeF size;
    } cases[] = {
        {"abc def", 100, {39, 13}},     // fits
        {"abc def", 30, {18, 26}},      // two lines
        {"abcdefghij", 30, {30, 26}},   // a 60-wide word breaks after five characters
        {"", 30, {0, 13}},
    };
    for (const Case& c : cases) EXPECT_EQ(m.boundingSize(c.text, font, c.wrapWidth), c.size) << c.text.toStdString();
}

TEST(QtTextMetricsTest, WrapsAndKeepsMonospacedWidths) {
    const QtTextMetrics m;
    const FontSpec body{13, 400, FontDesign::Default};
    const double line = m.lineHeight(body);
    EXPECT_GT(line, 0);
    EXPECT_LE(m.boundingSize("Mail", body, 230).height(), line);
    const QString longName = "A long Space name that cannot fit on one line of the list";
    // The slack of 1 absorbs rounding in the two heights.
    EXPECT_GT(m.boundingSize(longName, body, 120).height(), 2 * line - 1);
    // Equal widths pass too, for a font without separate weights.
    EXPECT_GT(m.width("Mail", {13, 700}), m.width("Mail", {13, 100}) - 0.01);

    const FontSpec mono{13, 400, FontDesign::Monospaced};
    EXPECT_DOUBLE_EQ(m.width("iiii", mono), m.width("WWWW", mono));
}

}  // namespace
}  // namespace wendlow::platform
