#include "platform/SystemFont.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

TEST(SystemFontTest, APointOfTextIsOnePixel) {
    struct Case {
        double points;
        int pixels;
    } cases[] = {{13, 13}, {9.5, 10}, {11.4, 11}, {0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(systemFont({c.points, 400, FontDesign::Default}).pixelSize(), c.pixels) << c.points;
}

// A note stores printed points; laid out with layout points, its 14-point text is as tall as
// the app's 14-point labels, not a third taller at 96 dots per inch.
TEST(SystemFontTest, ADocumentLaysOutItsPointSizesAsLayoutPoints) {
    QFont stored;
    stored.setPointSizeF(14);
    QTextDocument document;
    document.setDefaultFont(stored);
    useLayoutPoints(document);
    document.setPlainText(QStringLiteral("Hg"));
    const QTextLayout* layout = document.begin().layout();
    ASSERT_GT(layout->lineCount(), 0);
    QFont label = stored;
    setLayoutPointSize(label, 14);
    EXPECT_NEAR(layout->lineAt(0).height(), QFontMetricsF(label).height(), 1.0);
}

}  // namespace
}  // namespace wendlow::platform
