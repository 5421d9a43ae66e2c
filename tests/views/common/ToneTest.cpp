/*
 * Checks the colours that belong to a tone and the small layout helpers used beside them. Colour
 * pairs are compared directly, display indexes and text heights are worked out from made-up input,
 * and the filled button is drawn for real and read back pixel by pixel. The text heights rely on
 * the simulated font metrics, so they do not vary with installed fonts.
 */
#include "views/common/Tone.h"

#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"

#include <QHash>
#include <QImage>
#include <QPushButton>

namespace wendlow {
namespace WENDLOW_UNIT {

class ToneTest : public test::WendlowTest {};

TEST_F(ToneTest, GradientEnds) {
    EXPECT_EQ(toneColor(Tone::Both), toneColor(Tone::Spaces));
    EXPECT_EQ(toneGradientEnd(Tone::Both), toneColor(Tone::Windows));
    EXPECT_EQ(toneGradientEnd(Tone::Spaces), DynamicColor::dynamic(u"8B7CF6", u"C4B5FD"));
    EXPECT_EQ(toneGradientEnd(Tone::Windows), DynamicColor::dynamic(u"F484C4", u"FBB6DC"));
}

TEST_F(ToneTest, DistinctDisplayIndexes) {
    // Builds one Space per entry with IDs from 1, so a repeated display index stands for several
    // Spaces on one display.
    auto spaces = [](std::initializer_list<int> displays) {
        QList<SpaceTracker::SpaceInfo> list;
        for (int d : displays) {
            SpaceTracker::SpaceInfo info;
            info.id = list.size() + 1;
            info.displayIndex = d;
            list.append(info);
        }
        return list;
    };
    // The result is sorted as well as free of repeats; order of first appearance would give 2, 1.
    EXPECT_EQ(distinctDisplayIndexes(spaces({2, 1, 2, 1})), QList<int>({1, 2}));
    EXPECT_EQ(distinctDisplayIndexes(spaces({3})), QList<int>({3}));
    EXPECT_TRUE(distinctDisplayIndexes({}).isEmpty());
}

TEST_F(ToneTest, MeasureTextAddsOnlyWrappedLines) {
    // The simulated metrics: 14 pt characters are 8.4 wide, a line 18 high.
    const platform::FontSpec font{14, 600};
    EXPECT_EQ(measureText({}, font, 230), 0);
    // The longest name is 9 × 8.4 = 75.6 wide and fits in 230. The first line of a name is not
    // counted, so three names on one line each add 0.
    EXPECT_EQ(measureText({"Mail", "Code", "Desktop 3"}, font, 230), 0);
    // 30 characters (252 wide) need two lines: 18 extra; two such names 36.
    const QString wide = "Research and Writing Projects1";
    EXPECT_EQ(measureText({wide, "Mail"}, font, 230), 18);
    EXPECT_EQ(measureText({wide, wide}, font, 230), 36);
}

// A button filled with a tone draws its white text on the fill as given, at 4.5:1 or better,
// whatever the widget style would make of the colour.
TEST_F(ToneTest, AButtonFilledWithAToneShowsWhiteTextOnAReadableFill) {
    for (std::optional<Tone> tone : {std::optional<Tone>(), std::optional(Tone::Spaces), std::optional(Tone::Windows)}) {
        QPushButton button(QStringLiteral("Done"));
        fillWithTone(&button, tone);
        // A widget that has not been shown or laid out still has a default size, so it is given
        // the size its text needs before the grab.
        button.resize(button.sizeHint());
        const QImage seen = button.grab().toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x) ++counts[seen.pixel(x, y)];
        // The most frequent colour is taken as the fill, as the label covers far fewer pixels.
        // Zero stands for "none chosen yet", so the first colour met replaces it.
        QRgb fill = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (!fill || it.value() > counts.value(fill)) fill = it.key();
        // Two rows below the top edge, above the text, so the sample is background and not a
        // letter.
        const QColor middle = seen.pixelColor(seen.width() / 2, 2);
        EXPECT_GE(contrastRatio(Qt::white, QColor(fill)), 4.5) << QColor(fill).name().toStdString();
        EXPECT_GE(contrastRatio(Qt::white, middle), 4.5) << "at the top, where a gradient would be lightest: "
                                                         << middle.name().toStdString();
    }
}

}  // namespace

}  // namespace wendlow
