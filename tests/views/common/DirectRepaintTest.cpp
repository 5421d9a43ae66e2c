#include "views/common/DirectRepaint.h"

#include "platform/sim/SimSurfaceHints.h"
#include "support/PaintCounter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QExposeEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace wendlow;

namespace WENDLOW_UNIT {

class DirectRepaintTest : public test::WendlowTest {};

// Drawn past Qt's painting, a widget's part that shows (cut by its parent) is put where it
// shows, as Qt draws it there with what lies over it; Qt's own copy, left behind, is painted
// anew when the window is exposed. A desktop that takes no pixels, or a widget drawn through an
// effect, is left to Qt.
TEST_F(DirectRepaintTest, PutsWhatQtWouldDrawWhereTheWidgetShowsAndQtPaintsItAnewOnExpose) {
    struct Fill : QWidget {
        QColor colour = Qt::red;
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
    };
    struct Ring : QWidget {
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setPen(QPen(QColor(0, 0, 255, 128), 3));
            p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
    };
    QWidget window;
    window.resize(200, 150);
    auto* box = new QWidget(&window);  // cuts the target's left end off
    box->setGeometry(20, 30, 80, 60);
    auto* target = new Fill;
    target->setParent(box);
    target->setGeometry(-10, 0, 100, 60);
    auto* over = new Ring;
    over->setParent(&window);
    over->setGeometry(10, 20, 120, 80);
    window.show();
    QApplication::processEvents();

    EXPECT_FALSE(repaintDirectly(target, target->rect())) << "a desktop that takes no pixels";
    desktop().surfaces.setTakesPuts(true);
    target->colour = Qt::green;
    ASSERT_TRUE(repaintDirectly(target, target->rect()));
    ASSERT_EQ(desktop().surfaces.puts().size(), 1);
    const platform::sim::SimSurfaceHints::Put put = desktop().surfaces.puts().front();
    EXPECT_EQ(put.window, window.windowHandle());
    const QRect shown(box->pos(), box->size());
    EXPECT_EQ(put.region, QRegion(shown));
    const QImage expected = window.grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
    QImage drawn = put.pixels.copy(QRect(shown.topLeft() - put.at, shown.size()));
    drawn.setDevicePixelRatio(expected.devicePixelRatio());
    EXPECT_EQ(drawn, expected) << "the target in its new colour, the ring over it";
    EXPECT_EQ(drawn.pixelColor(40, 30), QColor(Qt::green));

    test::PaintCounter paints;
    paints.watch({target});
    QExposeEvent expose{QRegion(window.rect())};
    QCoreApplication::sendEvent(window.windowHandle(), &expose);
    QApplication::processEvents();
    EXPECT_GE(paints.of(target), 1) << "Qt's copy is painted anew";

    box->setGraphicsEffect(new QGraphicsOpacityEffect);
    desktop().surfaces.clearPuts();
    EXPECT_FALSE(repaintDirectly(target, target->rect())) << "drawn through an effect";
    EXPECT_TRUE(desktop().surfaces.puts().isEmpty());
}

// A scroll moves Qt's copy of a widget drawn past it, an older picture than the one on screen:
// the widget is painted anew through Qt.
TEST_F(DirectRepaintTest, AScrollPaintsAWidgetDrawnPastQtAnew) {
    QScrollArea area;
    area.resize(120, 100);
    auto* content = new QWidget;
    content->resize(100, 400);
    auto* target = new QWidget(content);
    target->setGeometry(10, 10, 60, 40);
    area.setWidget(content);
    area.show();
    QApplication::processEvents();
    desktop().surfaces.setTakesPuts(true);
    ASSERT_TRUE(repaintDirectly(target, target->rect()));
    test::PaintCounter paints;
    paints.watch({target});
    area.verticalScrollBar()->setValue(5);
    QApplication::processEvents();
    EXPECT_GE(paints.of(target), 1);
}

}  // namespace WENDLOW_UNIT
