/*
 * Exercises one row of the Space list: what a click does and in which order, when the hint and the
 * reset button appear, what the context menu offers and how the row is drawn. A helper fills in
 * the values a row is built from, while names, shortcuts and icons go through the shared
 * SettingsManager. Toasts arrive on a later turn, so the tests run pending work before they look
 * for one.
 */
#include "views/menubar/CompactSpaceRow.h"

#include "services/automations/ToastManager.h"
#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>

using namespace wendlow;

class CompactSpaceRowTest : public wendlow::test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // The base class sets up the environment first; the Spaces are then published into it.
        test::publishSpaces(env());
    }
    // The name is read from the settings at the time of the call, so change settings before
    // calling this when the row should start with them.
    CompactSpaceRow::Values values(qint64 id, int index) {
        CompactSpaceRow::Values v;
        v.space.id = id;
        v.space.indexOnDisplay = index;
        v.name = SettingsManager::shared().name(id, index);
        return v;
    }
    static QStringList titles(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out << a->text();
        return out;
    }
};

TEST_F(CompactSpaceRowTest, AClickRecordsClosesThenSwitches) {
    CompactSpaceRow row(values(5, 2), MenuBarColors::forDarkMode(true), false);
    int closes = 0;
    // Runs inside activate(), at the moment the row asks to be closed. By then the analytics event
    // must be recorded and the switch not yet attempted. A failed ASSERT here leaves just the
    // lambda, not the test.
    QObject::connect(&row, &CompactSpaceRow::closeRequested, [&] {
        ++closes;
        ASSERT_EQ(desktop().analytics.events().size(), 1);
        EXPECT_EQ(desktop().analytics.events().first().properties.value("method").toString(), "menu_bar");
        EXPECT_FALSE(env().logContains("[Switch] attempt: target=5"));
    });
    row.activate();
    // Also proves that the checks in the lambda ran; without the signal they would be skipped
    // silently.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(env().logContains("[Switch] attempt: target=5"));
}

TEST_F(CompactSpaceRowTest, HintResetButtonAndContextMenu) {
    SettingsManager& settings = SettingsManager::shared();
    CompactSpaceRow row(values(5, 2), MenuBarColors::forDarkMode(false), false);
    row.resize(220, row.heightForWidth(220));
    EXPECT_FALSE(row.showsHint()) << "no shortcut of its own: no hint (never a chord that does nothing)";
    row.setHovered(true);
    // Hovering alone does not bring up the reset button.
    EXPECT_TRUE(row.resetRect().isEmpty());  // no custom name
    std::unique_ptr<QMenu> menu(row.buildContextMenu(nullptr));
    EXPECT_EQ(titles(menu.get()), QStringList{"Mark Inactive (dim)"});
    menu->actions().first()->trigger();
    EXPECT_TRUE(settings.isInactive(5));
    // The titles are fixed when a menu is built, so a new one is needed after each change.
    menu.reset(row.buildContextMenu(nullptr));
    EXPECT_EQ(titles(menu.get()), QStringList{"Mark Active"});

    settings.setName("Work", 5);
    // The row was built before the name was set, so it looks up the custom name in the settings
    // and not in its own values.
    EXPECT_FALSE(row.resetRect().isEmpty());
    menu.reset(row.buildContextMenu(nullptr));
    EXPECT_EQ(titles(menu.get()), (QStringList{"Mark Active", "Reset Name to Default"}));
    const qint64 version = settings.namesVersion();
    menu->actions().last()->trigger();  // from the menu: no toast
    EXPECT_FALSE(settings.customName(5));
    EXPECT_GT(settings.namesVersion(), version);  // views showing names redraw
    const qint64 afterMenu = settings.namesVersion();
    // Gives a toast that was put off to a later turn the chance to appear, so the empty list below
    // means none was asked for.
    env().runPending();
    EXPECT_TRUE(ToastManager::shared().toastWindows().isEmpty());

    settings.setName("Work", 5);
    row.resetToDefaultName();  // the hover button: a toast on a later turn
    EXPECT_FALSE(settings.customName(5));
    EXPECT_GT(settings.namesVersion(), afterMenu);
    // Nothing is shown within the same turn; the toast appears after the pending work has run.
    EXPECT_TRUE(ToastManager::shared().toastWindows().isEmpty());
    env().runPending();
    ASSERT_EQ(ToastManager::shared().toastWindows().size(), 1);
    EXPECT_EQ(ToastManager::shared().toastWindows().first().message, "Name reset to default");

    // The Space's own shortcut is its hint, wherever the Space is on its display.
    for (const int index : {2, 10}) {
        // Set before the row is built. Index 10 is included to show that the hint does not depend
        // on the Space's position.
        settings.setShortcut(KeyboardShortcut{19, 0x1800}, 5);
        CompactSpaceRow withChord(values(5, index), MenuBarColors::forDarkMode(false), false);
        EXPECT_TRUE(withChord.showsHint()) << index;
        EXPECT_EQ(withChord.hintText(), (KeyboardShortcut{19, 0x1800}).displayString()) << index;
    }
    settings.setShortcut(std::nullopt, 5);
    EXPECT_FALSE(CompactSpaceRow(values(5, 2), MenuBarColors::forDarkMode(false), false).showsHint());

    // Tenth on its display: no hint; a slot only for a custom name.
    CompactSpaceRow tenth(values(6, 10), MenuBarColors::forDarkMode(false), false);
    EXPECT_FALSE(tenth.showsHint());
    EXPECT_DOUBLE_EQ(CompactSpaceRow(values(4, 1), MenuBarColors::forDarkMode(false), false).rowOpacity(), 1.0);
    CompactSpaceRow::Values dim = values(4, 1);
    // The flag in the values is enough to dim the row: Space 4 is not marked inactive in the
    // settings.
    dim.isInactive = true;
    EXPECT_DOUBLE_EQ(CompactSpaceRow(dim, MenuBarColors::forDarkMode(false), false).rowOpacity(), 0.45);
}

TEST_F(CompactSpaceRowTest, AnIconNameWithoutSymbolKeepsTheNumber) {
    SettingsManager& settings = SettingsManager::shared();
    // Saves the icon, then draws a new row with the same name, colours and size, so that two
    // images can differ only through the icon.
    auto drawn = [&](const std::optional<QString>& icon) {
        settings.setIcon(icon, 5);
        CompactSpaceRow row(values(5, 2), MenuBarColors::forDarkMode(false), false);
        row.resize(220, row.heightForWidth(220));
        return row.grab().toImage();
    };
    const QImage plain = drawn(std::nullopt);
    // An unknown name must give exactly the same pixels as no icon at all, with no gap or
    // placeholder.
    EXPECT_EQ(drawn(QStringLiteral("no.such.symbol")), plain);
    EXPECT_NE(drawn(QStringLiteral("star.fill")), plain) << "a known symbol replaces the number";
}
