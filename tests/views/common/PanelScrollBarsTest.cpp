/*
 * Checks the look and shape of the scroll bars that PanelScrollBars gives a scroll area. The first
 * test works on colours alone; the others apply the bars to a real area and read back their size,
 * the room the style leaves for arrows, or the style sheet. The ink colour is passed as a
 * function, which lets the bars ask for it again when the appearance changes.
 */
#include "views/common/PanelScrollBars.h"

#include "services/core/AppearanceManager.h"
#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"
#include "views/switcher/SwitcherTheme.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace wendlow {
namespace WENDLOW_UNIT {

class PanelScrollBarsTest : public test::WendlowTest {};

TEST_F(PanelScrollBarsTest, TheThumbStandsOutOnLightAndDarkPanels) {
    struct Case {
        const char* name;
        QColor ink;
        QColor backdrop;
    };
    const SwitcherTheme light{false}, dark{true};
    for (const Case& c : QList<Case>{{"switcher light", light.textPrimary(), light.background()},
                                     {"switcher dark", dark.textPrimary(), dark.background()},
                                     {"dark card", Qt::white, Qt::black}}) {
        // The thumb is laid over the backdrop before the contrast is measured, so any transparency
        // in its colour counts against it.
        SCOPED_TRACE(c.name);
        // Parts of a control need 3:1 against what they sit on to be seen.
        EXPECT_GE(contrastRatio(composite(PanelScrollBars::thumbColor(c.ink), c.backdrop), c.backdrop), 3.0);
    }
}

TEST_F(PanelScrollBarsTest, BarsAreThinWithoutArrowButtonsEvenWhenTheAreaClearsItsChildren) {
    QScrollArea area;
    // The sheet that once turned the bars into bare frames with empty arrow boxes.
    area.setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget;
    // Larger than the 200 × 200 area both ways, so both bars are needed; a bar with nothing to
    // scroll would stay hidden and fail the visibility check.
    content->setFixedSize(600, 600);
    area.setWidget(content);
    area.resize(200, 200);
    PanelScrollBars::apply(&area, [] { return QColor(Qt::white); });
    area.show();
    // Lets the layout settle and the bars appear before they are measured.
    QCoreApplication::processEvents();
    for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()}) {
        SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
        ASSERT_TRUE(bar->isVisible());
        const int across = bar->orientation() == Qt::Vertical ? bar->width() : bar->height();
        EXPECT_EQ(across, PanelScrollBars::thickness);
        // Filled in by hand because QScrollBar's own initStyleOption is protected. The style then
        // computes its rectangles from this option, and an empty rectangle means the arrow takes
        // no room.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->value();
        option.subControls = QStyle::SC_All;
        for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    }
}

TEST_F(PanelScrollBarsTest, TheThumbFollowsTheAppearance) {
    QScrollArea area;
    PanelScrollBars::apply(&area, [] { return SwitcherTheme::current().textPrimary(); });
    const QString before = area.verticalScrollBar()->styleSheet();
    const bool wasDark = AppearanceManager::shared().isDarkMode();
    // Flips whatever the current mode is, so the test holds from either starting point.
    desktop().appearance.setSystemDark(!wasDark);
    env().advance(1);
    // If the mode did not change, the comparison of the sheets below would say nothing, so the
    // test stops here.
    ASSERT_NE(AppearanceManager::shared().isDarkMode(), wasDark);
    EXPECT_NE(area.verticalScrollBar()->styleSheet(), before);
    EXPECT_EQ(area.horizontalScrollBar()->styleSheet(), area.verticalScrollBar()->styleSheet());
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
