/*
 * Tests the notes menu mostly as plain data. entries() turns a Space's notes, its lost notes and
 * the trash into a list whose titles are compared in order, and a few entries are run to see which
 * callback each one reaches. Just the last step puts entries into a real QMenu with fill().
 */
#include "views/menubar/DropdownNotesMenu.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

QStringList titles(const QList<DropdownNotesMenu::Entry>& entries) {
    QStringList out;
    // The entry between the groups has an empty title. Printing it as a dash keeps its place in
    // the compared order.
    for (const auto& e : entries) out << (e.title.isEmpty() ? QStringLiteral("—") : e.title);
    return out;
}

TEST(DropdownNotesMenuTest, EntriesFollowTheSpacesNotesAndTrash) {
    QStringList calls;
    DropdownNotesMenu::Actions actions;
    actions.open = [&](const QUuid&) { calls << "open"; };
    actions.create = [&](DropdownNotesMenu::Kind k) { calls << (k == DropdownNotesMenu::Kind::todo ? "todo" : "text"); };
    actions.recover = [&](const QUuid&) { calls << "recover"; };
    actions.trash = [&](const QUuid&) { calls << "trash"; };
    actions.restore = [&](const QUuid&) { calls << "restore"; };
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();

    EXPECT_EQ(titles(DropdownNotesMenu::entries({}, actions)), (QStringList{"New Note", "New Checklist"}));
    EXPECT_EQ(titles(DropdownNotesMenu::entries({{}, {{a, "Lost", true}}, {}}, actions)),
              (QStringList{"New Note", "New Checklist", "Recover Notes to This Space"}));
    EXPECT_EQ(titles(DropdownNotesMenu::entries({{}, {}, {{b, "Old"}}}, actions)),
              (QStringList{"New Note", "New Checklist", "—", "Trash"}));

    // Draft is the hidden note, so it gets the suffix and the moon symbol, but its trash entry has
    // the bare name.
    const QList<DropdownNotesMenu::Entry> full =
        DropdownNotesMenu::entries({{{a, "Plan", true}, {b, "Draft", false}}, {}, {{b, "Old"}}}, actions);
    EXPECT_EQ(titles(full), (QStringList{"Plan", "Draft  (hidden)", "New Note", "New Checklist", "—", "Move to Trash", "Trash"}));
    EXPECT_EQ(full[0].symbol, "note.text");
    EXPECT_EQ(full[1].symbol, "moon.zzz");
    EXPECT_EQ(titles(full[5].submenu), (QStringList{"\u201CPlan\u201D", "\u201CDraft\u201D"}));
    EXPECT_EQ(titles(full[6].submenu), QStringList{"Restore \u201COld\u201D"});
    for (const auto& e : {full[1], full[3], full[5].submenu[0], full[6].submenu[0]}) e.action();
    EXPECT_EQ(calls, (QStringList{"open", "todo", "trash", "restore"}));

    // Without the notes controller's calls the entries show but do nothing.
    QMenu menu;
    DropdownNotesMenu::fill(menu, DropdownNotesMenu::entries({}, {}));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
}

}  // namespace
