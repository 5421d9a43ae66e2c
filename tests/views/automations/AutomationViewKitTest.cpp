#include "views/automations/AutomationViewKit.h"

#include "support/TestEnvironment.h"
#include "views/settings/kit/SettingsEnvironment.h"

#include <QFontMetricsF>
#include <QScrollArea>

using namespace wendlow;

namespace {

class AutomationViewKitTest : public test::WendlowTest {};

// A sheet's "Cancel" (text only) is tall enough for its text; it was once as tall as an
// absent symbol and lost its top.
TEST_F(AutomationViewKitTest, TextButtonsFitTheirText) {
    std::unique_ptr<QAbstractButton> cancel(plainTextButton("Cancel"));
    const QFontMetricsF metrics(settingsFont(13, 500));
    EXPECT_GE(cancel->sizeHint().height(), metrics.height());
    EXPECT_GE(cancel->sizeHint().width(), metrics.horizontalAdvance("Cancel"));
    SymbolButton withSymbol("plus", 10, 500, Qt::black, "Add", 11);
    EXPECT_GE(withSymbol.sizeHint().height(), QFontMetricsF(settingsFont(11, 500)).height());
}

TEST_F(AutomationViewKitTest, ScrollAreasScrollDownOnly) {
    std::unique_ptr<QScrollArea> opaque(automationScrollArea(Qt::ScrollBarAlwaysOn));
    EXPECT_EQ(opaque->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(opaque->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(opaque->widgetResizable());
    EXPECT_TRUE(opaque->viewport()->autoFillBackground());
    std::unique_ptr<QScrollArea> clear(automationScrollArea(Qt::ScrollBarAsNeeded, false));
    EXPECT_FALSE(clear->viewport()->autoFillBackground());
}

}  // namespace
