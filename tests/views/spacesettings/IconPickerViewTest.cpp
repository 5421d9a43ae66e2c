/*
 * Drives the icon picker through its tabs, search, choices, image import and keyboard use. The
 * picker lists tiles for the selected tab, and a chosen tile's value goes to the shared settings
 * under the space's number, where the tests read it back. A picker built as a popover calls its
 * dismiss callback after a choice, while an embedded one stays open. Tab 0 holds emoji, tab 1
 * symbols and tab 2 imported images.
 */
#include "views/spacesettings/IconPickerView.h"

#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "support/AccessibilityWalk.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace wendlow;

namespace WENDLOW_UNIT {

class IconPickerViewTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
    }
    // Keeps tile order and duplicates, so an icon listed in two sections is returned twice. The
    // mark counts below depend on that.
    static QStringList marked(const IconPickerView& picker) {
        QStringList values;
        for (const IconPickerView::Tile& tile : picker.tiles())
            if (tile.marked) values.append(tile.value);
        return values;
    }
    static bool shows(const IconPickerView& picker, const QString& value) {
        for (const IconPickerView::Tile& tile : picker.tiles())
            if (tile.value == value) return true;
        return false;
    }
};

TEST_F(IconPickerViewTest, MarksEveryTileOfTheCurrentIconAndOnlyThose) {
    // The mark count belongs to the selected tab, while the remove button depends on whether an
    // icon is set at all. The same emoji therefore gives two marks on tab 0 and none on tab 1,
    // with the button offered both times.
    const struct {
        std::optional<QString> icon;
        int tab;
        int marks;
        bool remove;
    } cases[] = {
        {std::nullopt, 0, 0, false},
        {QStringLiteral("emoji:📝"), 0, 2, true},  // in Work and Planning
        {QStringLiteral("emoji:📝"), 1, 0, true},
        {QStringLiteral("heart.fill"), 1, 2, true},  // in Social and Health
        {QStringLiteral("briefcase.fill"), 1, 1, true},
        {QStringLiteral("org.gnome.Calculator"), 1, 0, true},  // an app's ID marks nothing
        {QStringLiteral("not.a.symbol"), 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.icon.value_or("none").toStdString() << " tab " << c.tab);
        IconPickerView picker(5, c.icon, 2, true);
        picker.setSelectedTab(c.tab);
        EXPECT_EQ(marked(picker).size(), c.marks);
        // isHidden reads the button's own state. The picker is never put on screen here, so
        // isVisible would be false in each case.
        EXPECT_EQ(!picker.removeButton()->isHidden(), c.remove);
    }
}

TEST_F(IconPickerViewTest, SearchWidensByKeywordsAndIgnoresCaseAndBlanks) {
    IconPickerView picker(5, std::nullopt, 2, false);
    picker.setSearchText(QStringLiteral("zoom"));
    picker.setSelectedTab(1);
    // None of these symbol names contains the search text, so a match has to come from keywords.
    // The leaf below shows that the list is still filtered.
    for (const char* symbol : {"video.fill", "phone.fill", "calendar"}) EXPECT_TRUE(shows(picker, symbol)) << symbol;
    EXPECT_FALSE(shows(picker, "leaf.fill"));
    picker.setSelectedTab(0);
    EXPECT_TRUE(picker.sectionCaptions().contains("Creative"));
    EXPECT_TRUE(picker.sectionCaptions().contains("Communication"));

    QStringList work;
    for (const char* text : {"Work", "work", "  work\t"}) {
        picker.setSearchText(QString::fromUtf8(text));
        // The captions found for the first spelling become the reference that the other case and
        // the padded text are compared with.
        if (work.isEmpty()) work = picker.sectionCaptions();
        EXPECT_EQ(picker.sectionCaptions(), work) << text;
    }
    picker.setSearchText(QStringLiteral("a"));  // one letter: whole entries, no name search
    EXPECT_FALSE(picker.sectionCaptions().contains("Matching names"));
    picker.setSearchText(QStringLiteral("   "));
    EXPECT_EQ(picker.emptyMessage(), "No emoji found");
    picker.setSelectedTab(1);
    EXPECT_EQ(picker.emptyMessage(), "No icons found");
    picker.setSelectedTab(2);  // the Custom tab is not filtered
    EXPECT_EQ(picker.emptyMessage(), "No custom icons yet");
}

TEST_F(IconPickerViewTest, ChoicesCloseThePopoverButNotTheEmbeddedPicker) {
    int dismissed = 0;
    IconPickerView popover(5, std::nullopt, 2, false, [&] { ++dismissed; });
    popover.setSelectedTab(1);
    // The callback here just counts, so the popover outlives its own dismissal and can be clicked
    // again. The three dismissals come from a symbol, an emoji and the removal.
    popover.tiles().front().button->click();
    EXPECT_EQ(SettingsManager::shared().icon(5), popover.tiles().front().value);
    EXPECT_EQ(dismissed, 1);
    popover.setSelectedTab(0);
    popover.tiles().front().button->click();
    // Emoji are stored with the "emoji:" prefix, which sets them apart from plain symbol names and
    // from "custom:" images.
    EXPECT_EQ(SettingsManager::shared().icon(5), "emoji:💼");
    popover.removeIcon();
    EXPECT_FALSE(SettingsManager::shared().icon(5));
    EXPECT_EQ(dismissed, 3);

    IconPickerView embedded(5, std::nullopt, 2, true, [&] { ++dismissed; });
    embedded.setSelectedTab(1);
    embedded.tiles()[3].button->click();
    EXPECT_EQ(dismissed, 3);
}

TEST_F(IconPickerViewTest, ImportAddsTilesAndDeletingTheCurrentOneClearsTheIcon) {
    QTemporaryDir files;
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString good = files.filePath("a.png");
    ASSERT_TRUE(picture.save(good));
    QFile bad(files.filePath("b.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closing flushes the text to disk, so the import meets a file that exists but cannot be
    // decoded as a picture.
    bad.close();

    int dismissed = 0;
    IconPickerView picker(5, std::nullopt, 2, false, [&] { ++dismissed; });
    picker.setSelectedTab(2);
    // The unreadable file in the middle is skipped without stopping the batch. The same picture
    // given twice yields two images with different names, the first of them becomes the space's
    // icon, and the popover is dismissed once for the whole import.
    picker.importFiles({good, files.filePath("b.png"), good});
    ASSERT_EQ(picker.customImages().size(), 2);
    EXPECT_NE(picker.customImages()[0], picker.customImages()[1]);
    EXPECT_EQ(SettingsManager::shared().icon(5), "custom:" + picker.customImages()[0]);
    EXPECT_EQ(dismissed, 1);

    const QString current = picker.customImages()[0];
    IconPickerView again(5, "custom:" + current, 2, true);
    again.setSelectedTab(2);
    EXPECT_EQ(marked(again), QStringList{"custom:" + current});
    // The deleted image is also the icon stored for space 5, so the setting must be cleared along
    // with the file; otherwise the space would point at an image that no longer exists.
    again.deleteCustomImage(current);
    EXPECT_FALSE(again.customImages().contains(current));
    EXPECT_FALSE(SettingsManager::shared().icon(5));
    EXPECT_FALSE(QFile::exists(*CustomIconStore().customIconPath(current)));
}

TEST_F(IconPickerViewTest, TheTilesAreOneListWalkedWithTheArrowsAndNamedInWords) {
    installAccessibleControls();
    int dismissed = 0;
    IconPickerView picker(5, std::nullopt, 2, false, [&] { ++dismissed; });
    picker.resize(IconPickerView::popoverWidth, IconPickerView::popoverHeight);
    // Qt gives keyboard focus to widgets of the active window, so the focus checks below mean
    // nothing unless this succeeds.
    ASSERT_TRUE(test::activate(&picker));
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        picker.setSelectedTab(tab);
        QApplication::processEvents();
        // Holds button pointers for the tab just selected, so it is fetched anew after each tab
        // change.
        const QList<IconPickerView::Tile> tiles = picker.tiles();
        ASSERT_GT(tiles.size(), 100);
        picker.searchField()->setFocus();
        int tileStops = 0;
        // Counts the tiles met while walking the Tab order. With over a hundred tiles, a stop on
        // each would make the rest of the picker hard to reach, so one tile stands for the list
        // and the arrows do the rest.
        for (QWidget* w : test::focusChain(&picker))
            for (const IconPickerView::Tile& tile : tiles) tileStops += tile.button == w ? 1 : 0;
        EXPECT_EQ(tileStops, 1) << "one Tab stop for the whole list";
        EXPECT_EQ(test::muteControls(&picker), "");
        EXPECT_EQ(test::actionlessControls(&picker), "");
        const QList<test::AccessibleNode> tree = test::accessibleTree(&picker);
        EXPECT_TRUE(test::findNode(tree, QAccessible::List, tab == 0 ? "Emoji" : "Icons"));
        QStringList names;
        for (const test::AccessibleNode& node : tree) {
            if (node.role != QAccessible::ListItem) continue;
            // names grows by one per list item, so its size is the index of the tile that matches
            // the current node. value() returns an empty tile past the end, which leaves a surplus
            // node to the size comparison after the loop instead of failing here.
            const QString shown = tiles.value(names.size()).value.remove("emoji:");
            if (tab == 0) {
                EXPECT_NE(node.name, shown) << "named by words, not by the picture";
            }
            EXPECT_FALSE(node.actions.isEmpty());
            names.append(node.name);
        }
        EXPECT_EQ(names.size(), tiles.size());
        EXPECT_TRUE(names.contains(tab == 0 ? "briefcase" : "laptop computer")) << names.join(", ").toStdString();
    }

    // Six to a row: the arrows walk it, the keyboard's focus (which a screen reader speaks)
    // moves with them, and the tile reached is the Tab stop.
    picker.setSelectedTab(0);
    QApplication::processEvents();
    const QList<IconPickerView::Tile> tiles = picker.tiles();
    tiles[0].button->setFocus(Qt::TabFocusReason);
    // Down adds six, from 1 to 7 to 13, and Up takes six away. The last step presses Left on tile
    // 0, where the focus must stay put rather than wrap to the end.
    const struct {
        Qt::Key key;
        int tile;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 7}, {Qt::Key_Down, 13}, {Qt::Key_Up, 7}, {Qt::Key_Left, 6},
                 {Qt::Key_End, int(tiles.size()) - 1}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
    for (const auto& step : steps) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, step.key);
        ASSERT_EQ(QApplication::focusWidget(), tiles[step.tile].button) << step.tile;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(tiles[step.tile].button)->state().focused);
        EXPECT_EQ(tiles[step.tile].button->focusPolicy(), Qt::TabFocus);
        // The tile left behind must give up its Tab stop, or the list would gain one per arrow
        // press. The final step does not move, so there is no old tile to check.
        if (from != tiles[step.tile].button) {
            EXPECT_EQ(from->focusPolicy(), Qt::NoFocus);
        }
    }
    EXPECT_TRUE(test::showsKeyboardFocus(tiles[0].button));

    tiles[1].button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tiles[1].button, Qt::Key_Return);
    EXPECT_EQ(SettingsManager::shared().icon(5), tiles[1].value);
    // A count of one also shows that walking with the arrows chose nothing; Return made the
    // choice.
    EXPECT_EQ(dismissed, 1);
}

}  // namespace
