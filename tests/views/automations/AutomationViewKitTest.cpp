/*
 * Checks the shared building blocks of the automation views: buttons that must be large enough for
 * their text, and scroll areas that move only vertically. Sizes are compared with font metrics
 * taken at run time, so the checks hold whatever font the platform supplies. The scroll area tests
 * cover its policies and background first, and then show it at a fixed size to see when the bar
 * appears.
 */
#include "views/automations/AutomationViewKit.h"

#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QFontMetricsF>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

using namespace wendlow;

namespace WENDLOW_UNIT {

class AutomationViewKitTest : public test::WendlowTest {};

// A sheet's "Cancel" (text only) is tall enough for its text; it was once as tall as an
// absent symbol and lost its top.
TEST_F(AutomationViewKitTest, TextButtonsFitTheirText) {
    std::unique_ptr<QAbstractButton> cancel(plainTextButton("Cancel"));
    const QFontMetricsF metrics(settingsFont(13, 500));
    EXPECT_GE(cancel->sizeHint().height(), metrics.height());
    EXPECT_GE(cancel->sizeHint().width(), metrics.horizontalAdvance("Cancel"));
    // With both a symbol and a label, the height must still cover the label's own font.
    SymbolButton withSymbol("plus", 10, 500, Qt::black, "Add", 11);
    EXPECT_GE(withSymbol.sizeHint().height(), QFontMetricsF(settingsFont(11, 500)).height());
}

TEST_F(AutomationViewKitTest, ScrollAreasScrollDownOnly) {
    // The scroll area takes ownership of its content, so only the area is held in a unique_ptr.
    // Deleting the content here as well would free it twice.
    auto* content = new QWidget;
    std::unique_ptr<QScrollArea> opaque(automationScrollArea(content));
    EXPECT_EQ(opaque->widget(), content);
    EXPECT_EQ(opaque->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(opaque->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(opaque->widgetResizable());
    EXPECT_TRUE(opaque->viewport()->autoFillBackground());
    EXPECT_TRUE(content->autoFillBackground());
    // Content and viewport must fill with the same colour, or the area below short content would
    // stand out.
    EXPECT_EQ(content->palette().color(QPalette::Window), opaque->viewport()->palette().color(QPalette::Window));
    // Passing false leaves the viewport unfilled, so that what lies behind the area shows through.
    std::unique_ptr<QScrollArea> clear(automationScrollArea(new QWidget, false));
    EXPECT_FALSE(clear->viewport()->autoFillBackground());
}

// The bar shows only while the content is taller than the area; it once showed always.
TEST_F(AutomationViewKitTest, ScrollBarOnlyWhileTheContentOverflows) {
    // The area is 200 high, so 200 is the last height without a bar and 201 the first with one.
    // The case of 200 also needs the viewport to have the full height: a frame around it would
    // already force a bar.
    const struct {
        const char* name;
        int contentHeight;
        bool bar;
    } cases[] = {
        {"fits", 150, false},
        {"exactly fills", 200, false},
        {"overflows", 201, true},
        {"far taller", 1000, true},
    };
    for (const auto& c : cases) {
        auto* content = new QWidget;
        content->setMinimumHeight(c.contentHeight);
        std::unique_ptr<QScrollArea> area(automationScrollArea(content));
        area->resize(300, 200);
        area->show();
        // The bar's visibility and the content's width are settled by the layout, so the events
        // must be handled before either is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.bar) << c.name;
        EXPECT_EQ(content->width(), area->viewport()->width()) << c.name << ": the content follows the width";
    }
}

}  // namespace
