#include "platform/StatusItem.h"

#include <gtest/gtest.h>

using namespace wendlow::platform;

namespace WENDLOW_UNIT {

QImage filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The rows and columns that hold any visible pixel.
QRect inked(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(StatusItemTest, TheTrayIconFitsTheImageOrTheTitlesLead) {
    StatusItemContent content;
    // A wide strip keeps its aspect: a band across the middle.
    content.image = filled(40, 10, Qt::red);
    QImage icon = trayIconImage(content, 32, Qt::white);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(inked(icon), QRect(0, 12, 32, 8));
    EXPECT_EQ(QColor(icon.pixel(16, 16)), QColor(Qt::red));

    // A template is tinted.
    content.image = filled(16, 16, Qt::black);
    content.imageIsTemplate = true;
    EXPECT_EQ(QColor(trayIconImage(content, 32, Qt::green).pixel(16, 16)), QColor(Qt::green));

    // No image: the title's badges side by side.
    content = {};
    content.title = {{{}, filled(14, 14, Qt::red)}, {" Mail · ", {}}, {{}, filled(14, 14, Qt::blue)}, {" Work", {}}};
    icon = trayIconImage(content, 62, Qt::white);
    EXPECT_EQ(QColor(icon.pixel(5, 31)), QColor(Qt::red));
    EXPECT_EQ(QColor(icon.pixel(56, 31)), QColor(Qt::blue));
    EXPECT_EQ(content.plainTitle(), " Mail ·  Work");

    // An emoji title draws its lead; nothing at all draws nothing.
    content.title = {{QStringLiteral("🚀  Mail"), {}}};
    EXPECT_FALSE(trayIconImage(content, 32, Qt::white).isNull());
    content.title.clear();
    EXPECT_TRUE(trayIconImage(content, 32, Qt::white).isNull());
}

TEST(StatusItemTest, APulseFrameScalesTheIconAboutItsCentre) {
    StatusItemContent content;
    content.image = filled(16, 16, Qt::red);
    const QImage rest = trayIconImage(content, 32, Qt::white, StatusPulseFrame{1.0, 0.0});
    const QImage grown = trayIconImage(content, 32, Qt::white, StatusPulseFrame{0.5, 0.0});
    EXPECT_EQ(inked(rest), QRect(0, 0, 32, 32));
    EXPECT_EQ(inked(grown), QRect(8, 8, 16, 16));
}

}  // namespace
