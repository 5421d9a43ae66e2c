#include "views/onboarding/FeatureSheet.h"

#include "support/DesktopFonts.h"
#include "support/TestEnvironment.h"
#include "views/onboarding/OnboardingControls.h"

#include <QAbstractButton>
#include <QFontMetrics>

using namespace wendlow;

namespace WENDLOW_UNIT {

class FeatureSheetTest : public test::WendlowTest {};

// A watch button is a pill around its text: a line of it with 4 px above and below, 9 px at
// each side. With each face desktops set as their font (Noto Sans's lines are taller than
// DejaVu Sans's), the button holds the whole pill, its lower edge included.
TEST_F(FeatureSheetTest, AWatchButtonHoldsItsPillWithEachDesktopFont) {
    test::forEachDesktopFont([&](const test::DesktopFont&) {
        for (WelcomeArea area : {WelcomeArea::Spaces, WelcomeArea::Windows}) {
            FeatureSheet sheet(area, [] {}, {});
            sheet.resize(763, 660);
            sheet.show();
            int buttons = 0;
            for (QWidget* w : sheet.watchButtons()) {
                auto* button = qobject_cast<QAbstractButton*>(w);
                if (!button) continue;
                ++buttons;
                const QFontMetrics text(obFont(11, 600));
                EXPECT_GE(button->height(), text.height() + 8 + 1) << button->text().toStdString();
                EXPECT_GE(button->width(), text.horizontalAdvance(button->text()) + 18 + 1);
            }
            EXPECT_GT(buttons, 0) << "every area has clips to watch";
        }
    });
}

}  // namespace
