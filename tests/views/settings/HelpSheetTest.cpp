/*
 * Checks the help sheet for the settings sections: title, items, size, wording and the ways to
 * close it. helpItems() and helpItemSpacing() supply the content for a section and HelpSheet shows
 * it in a dialog, so both the functions and the built sheet are tested.
 */
#include "views/settings/HelpSheet.h"

#include "services/core/ProductInfo.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

class HelpSheetTest : public test::WendlowTest {};

TEST_F(HelpSheetTest, EachSectionHasItsTitleAndItems) {
    // Badges and spacing go together in this table: sections whose items have icons use 18, the
    // others 16.
    const struct {
        SettingsSection section;
        QString title;
        int items;
        bool badges;
        int spacing;
    } cases[] = {
        {SettingsSection::Spaces, "Spaces", 7, true, 18},
        {SettingsSection::Windows, "Windows", 6, true, 18},
        {SettingsSection::Workspaces, "Workspaces", 1, false, 16},
        {SettingsSection::Automations, "Automations", 7, true, 18},
        {SettingsSection::Notes, "Notes", 1, false, 16},
        {SettingsSection::TimeTracking, "Time Tracking", 4, false, 16},
        {SettingsSection::Settings, "Settings", 2, false, 16},
        {SettingsSection::About, "About", 2, false, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        HelpSheet sheet(c.section);
        EXPECT_EQ(sheet.headerTitle(), c.title);
        EXPECT_EQ(sheet.size(), QSize(440, 440));
        EXPECT_EQ(sheet.items().size(), c.items);
        EXPECT_EQ(helpItemSpacing(c.section), c.spacing);
        // Within a section, either every item has an icon or none has.
        for (const HelpItemText& item : helpItems(c.section)) EXPECT_EQ(item.icon.has_value(), c.badges);
    }
    const QList<HelpItemText> about = helpItems(SettingsSection::About);
    EXPECT_EQ(about[1].description,
              QString("Contact %1 or visit corvalen.com for guides and FAQs.").arg(product::supportEmail));
}

TEST_F(HelpSheetTest, TextsSpeakOfThisDesktop) {
    // Nothing names the other platform, its computers, its settings app or its automation app.
    static const QRegularExpression foreign(R"(macOS|\bMac\b|System Settings|Apple Shortcut)");
    // The word boundaries in the pattern reject "Mac" on its own but let "Machine" through.
    // Walking allCases() brings a section added there under the check without an edit here.
    for (SettingsSection section : SettingsSections::allCases())
        for (const HelpItemText& item : helpItems(section)) {
            EXPECT_FALSE(item.description.contains(foreign)) << item.description.toStdString();
            EXPECT_FALSE(item.title.contains(foreign)) << item.title.toStdString();
        }
}

TEST_F(HelpSheetTest, TheCloseButtonAndEscapeDismissIt) {
    // Each way out gets a sheet of its own, because the first pass leaves its sheet dismissed.
    for (const bool escape : {false, true}) {
        HelpSheet sheet(SettingsSection::Settings);
        sheet.show();
        // The spy has to be connected before the key or click, or the signal would be missed. Both
        // ways must reject the dialog exactly once.
        QSignalSpy rejected(&sheet, &QDialog::rejected);
        if (escape)
            QTest::keyClick(&sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet.closeButton(), Qt::LeftButton);
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_FALSE(sheet.isVisible());
    }
}

}  // namespace
