#include "platform/StatusItem.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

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

// The icon sent to the tray draws its image at whatever size the host paints it or asks for.
TEST(StatusItemTest, TheIconSentToTheTrayDrawsItsImageAtAnySize) {
    QImage image = filled(64, 64, Qt::transparent);
    QPainter(&image).fillRect(QRect(16, 16, 32, 32), Qt::red);
    const QIcon icon = trayIcon(image);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(64, 64)});
    EXPECT_EQ(icon.actualSize(QSize(128, 128)), QSize(64, 64));
    for (const int side : {22, 24, 64}) {
        SCOPED_TRACE(side);
        QImage painted = filled(side, side, Qt::transparent);
        QPainter painter(&painted);
        icon.paint(&painter, painted.rect());
        painter.end();
        const QPixmap asked = icon.pixmap(QSize(side, side));
        EXPECT_EQ(asked.size(), QSize(side, side));
        for (const QImage& drawn : {painted, asked.toImage()}) {
            EXPECT_EQ(QColor(drawn.pixel(side / 2, side / 2)), QColor(Qt::red));
            EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0);
            EXPECT_EQ(qAlpha(drawn.pixel(side - 2, side - 2)), 0);
        }
    }
}

}  // namespace
