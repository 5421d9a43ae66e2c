/*
 * Checks one tray card's hover fade, its colours at given highlights, and what it draws when it
 * has no picture. Hovering is simulated by sending events straight to the card, and no test lets
 * time pass, so the fade is judged by its first moment only. Reduced motion and app icons are set
 * on the test desktop before the card that should use them is built.
 */
#include "views/tiling/WindowSideTrayCard.h"

#include "services/core/AppColors.h"
#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"
#include "views/tiling/WindowHoverCardView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSet>

namespace wendlow {
namespace WENDLOW_UNIT {

class WindowSideTrayCardTest : public test::WendlowTest {
protected:
    TileWindow record() {
        TileWindow w;
        w.id = 9001;
        w.pid = 101;
        w.title = QStringLiteral("Report.txt");
        w.frame = QRectF(100, 100, 400, 300);
        return w;
    }
    static void enter(QWidget& w) {
        // sendEvent delivers synchronously, so the card has handled the event when this returns
        // and its state can be checked on the next line.
        QEnterEvent event(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
        QApplication::sendEvent(&w, &event);
    }
    static void leave(QWidget& w) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&w, &event);
    }
};

TEST_F(WindowSideTrayCardTest, TheRestingAndHoveredLooksCrossFadeUnlessMotionIsReduced) {
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        desktop().appearance.setReduceMotion(reduce);
        WindowSideTrayCard card(platform::Platform::current(), record(), picture, false);
        card.resize(160, 146);
        EXPECT_DOUBLE_EQ(card.highlight(), 0);
        EXPECT_DOUBLE_EQ(card.tilt(), reduce ? 0 : 1) << "flat at rest under reduced motion";

        enter(card);
        EXPECT_TRUE(card.hovered());
        // No time passes after the event. An animated card is therefore running but still at
        // highlight 0, while a reduced one has already jumped to 1.
        EXPECT_EQ(card.animating(), !reduce);
        // Animated, the look starts where it was and fades; reduced, it changes at once.
        EXPECT_DOUBLE_EQ(card.highlight(), reduce ? 1 : 0);
        EXPECT_DOUBLE_EQ(card.tilt(), reduce ? 0 : 1);

        leave(card);
        EXPECT_FALSE(card.hovered());
        EXPECT_EQ(card.animating(), !reduce) << "the exit replaces the running entry";
        // Both cases end at 0 for different reasons: the animated highlight had not yet moved from
        // 0 when the exit began, and the reduced one drops from 1 at once.
        EXPECT_DOUBLE_EQ(card.highlight(), 0);
    }
}

TEST_F(WindowSideTrayCardTest, TheLookBetweenRestAndHover) {
    const QColor accent = qColor(AppColors::accent().resolved(false));
    struct Case {
        double highlight;
        QColor border;
        double width;
        QColor close;
    };
    const Case cases[] = {
        {0, QColor(255, 255, 255, 46), 1, QColor(0, 0, 0, 204)},
        {1, accent, 2, QColor(255, 59, 48)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highlight);
        // rgba() compares the packed 8-bit channels, alpha included. Comparing QColor objects
        // would also compare their colour model and finer 16-bit values.
        EXPECT_EQ(WindowSideTrayCard::borderColour(c.highlight, accent).rgba(), c.border.rgba());
        EXPECT_DOUBLE_EQ(WindowSideTrayCard::borderWidth(c.highlight), c.width);
        EXPECT_EQ(WindowSideTrayCard::closeGround(c.highlight).rgba(), c.close.rgba());
    }
    // Half way the close button's ground is half way between its two colours.
    const QColor half = WindowSideTrayCard::closeGround(0.5);
    // The integer divisions give 127 and 229 where the exact middles are 127.5 and 229.5, so the
    // tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(half.red(), (0 + 255) / 2, 1);
    EXPECT_NEAR(half.alpha(), (204 + 255) / 2, 1);
}

// A window whose picture could not be had (covered where nothing composites) shows its
// app's icon on the card and in the hover preview, not an empty dark plate.
TEST_F(WindowSideTrayCardTest, WithoutAPictureTheAppsIconStandsIn) {
    QPixmap yellow(64, 64);
    // A single solid colour lets one pixel show that the icon was drawn.
    yellow.fill(Qt::yellow);
    desktop().appCatalog.setIcon(QStringLiteral("org.example.app1"), QIcon(yellow));
    TileWindow w = record();
    w.bundleID = QStringLiteral("org.example.app1");
    // Under reduced motion the card rests without tilt, so the plate is drawn flat and its centre
    // can be sampled where plateRect puts it.
    desktop().appearance.setReduceMotion(true);
    WindowSideTrayCard card(platform::Platform::current(), w, QImage(), false);
    card.resize(160, 146);
    const QImage drawn = card.grab().toImage();
    const QRect plate = card.plateRect().toRect();
    // grab() returns an image in device pixels while plateRect is in widget coordinates, so the
    // point is scaled by the ratio.
    EXPECT_EQ(drawn.pixelColor(plate.center() * drawn.devicePixelRatio()), QColor(Qt::yellow));

    const QImage hover = WindowHoverCardView::renderHoverCardImage(QImage(), w.title, QStringLiteral("App 1"),
                                                                   QIcon(yellow), QSizeF(300, 250), 1);
    ASSERT_FALSE(hover.isNull());
    // The point works out to (150, 150): half the width of 300, and 62 plus half of the 176 left
    // from the height.
    EXPECT_EQ(hover.pixelColor(150, 62 + (250 - 74) / 2), QColor(Qt::yellow));
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    const QImage withPicture = WindowHoverCardView::renderHoverCardImage(picture, w.title, QStringLiteral("App 1"),
                                                                         QIcon(yellow), QSizeF(300, 250), 1);
    // The same icon is passed along with the picture, so this pixel also proves that the picture
    // takes precedence.
    EXPECT_EQ(withPicture.pixelColor(150, 62 + (250 - 74) / 2), QColor(Qt::darkCyan)) << "a picture is shown as it is";

    // An app whose desktop entry names no icon, and a window of no known app: a plain app
    // symbol stands in, so the plate is never blank.
    for (const QString& bundleID : {QStringLiteral("org.example.noicon"), QString()}) {
        SCOPED_TRACE(bundleID.toStdString());
        w.bundleID = bundleID;
        WindowSideTrayCard plain(platform::Platform::current(), w, QImage(), false);
        plain.resize(160, 146);
        const QImage shown = plain.grab().toImage();
        const QRectF middle = QRectF(plain.plateRect().center() - QPointF(12, 12), QSizeF(24, 24));
        // The symbol's shape and colour are not fixed here. The test gathers the distinct colours
        // of a 24 by 24 square in the middle of the plate; an evenly filled plate would yield just
        // one.
        QSet<QRgb> colours;
        for (int y = int(middle.top()); y < int(middle.bottom()); ++y)
            for (int x = int(middle.left()); x < int(middle.right()); ++x)
                colours.insert(shown.pixel(QPointF(x, y).toPoint() * shown.devicePixelRatio()));
        EXPECT_GT(colours.size(), 1) << "a blank plate";
    }
}

}  // namespace
}  // namespace wendlow
