#include "views/tiling/WindowSideTrayPanelView.h"

#include "services/windowlayout/WindowSideTraySurfaces.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QLabel>

namespace wendlow {
namespace WENDLOW_UNIT {

class WindowSideTrayPanelViewTest : public test::WendlowTest {
protected:
    // The texts of the group headers of a panel listing groups of these names.
    QStringList headers(const QStringList& names) {
        WindowSideTrayPanelLayout layout;
        layout.frame = QRectF(12, 18, 228, 700);
        layout.listTop = 68;
        layout.listHeight = 582;
        layout.documentHeight = 8 + 62 * names.size();
        for (const QString& name : names) layout.groups.append(WindowSideTrayGroupLayout{name, false, 0, {}});
        WindowSideTrayPanelView view(env().platform(), layout);
        QStringList out;
        for (const QLabel* l : view.findChildren<QLabel*>())
            if (l->font().weight() == QFont::DemiBold && l->geometry().left() == 56) out << l->text();
        return out;
    }
};

// A name that fits beside its count shows whole; only one too long for the row is cut.
TEST_F(WindowSideTrayPanelViewTest, GroupHeadersUseTheRowUpToTheirCount) {
    const QString longName = QStringLiteral("A Very Long Application Name Indeed");
    const QStringList shown = headers({QStringLiteral("Terminal Probe"), QStringLiteral("XCalc"), longName});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("Terminal Probe"));
    EXPECT_EQ(shown[1], QStringLiteral("XCalc"));
    EXPECT_TRUE(shown[2].endsWith(QChar(0x2026))) << shown[2].toStdString();
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
