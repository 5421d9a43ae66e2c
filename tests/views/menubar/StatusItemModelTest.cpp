/*
 * Tests the pure choice behind the menu-bar item: from a set of inputs, choose() picks an image,
 * its position and a title, and no widget or desktop is involved. Two helpers give the inputs for
 * one and for two displays, and a table of cases changes a few fields at a time to show which
 * style wins over which. A second test covers how long names are shortened.
 */
#include "views/menubar/StatusItemModel.h"

#include <gtest/gtest.h>

using namespace wendlow;
using Image = StatusItemChoice::Image;
using Pos = platform::StatusImagePosition;

namespace WENDLOW_UNIT {

const RGBColor kRed{1, 0, 0, 1};
const RGBColor kBlue{0, 0, 1, 1};

// The base for the one-display cases. Fields not set here keep their defaults, which the first
// table row shows to mean a colour badge with the label on.
StatusItemInputs oneDisplay(const QString& name = QStringLiteral("Mail")) {
    StatusItemInputs in;
    in.currentSpaceID = 4;
    in.currentSpaceIndex = 2;
    in.currentName = name;
    in.color = kRed;
    return in;
}

// Space 4 is current and belongs to the first entry. The entries can be replaced to try long names
// or a display that is missing.
StatusItemInputs twoDisplays(QList<StatusDisplayEntry> entries = {{4, 1, "A", kRed}, {8, 2, "B", kBlue}}) {
    StatusItemInputs in;
    in.displayCount = 2;
    in.currentSpaceID = 4;
    in.entries = entries;
    in.color = kRed;
    return in;
}

TEST(StatusItemModelTest, ChoosesImagePositionAndTitle) {
    struct Case {
        const char* what;
        StatusItemInputs in;
        Image image;
        // Empty when the choice sets no position, as for titles that carry the emoji or the badges
        // themselves.
        std::optional<Pos> position;
        QString title;
        StatusItemChoice::Title kind = StatusItemChoice::Title::plain;
    };
    // Takes the inputs by value, so an edit changes a copy and each case starts from a fresh base.
    auto with = [](StatusItemInputs in, auto edit) {
        edit(in);
        return in;
    };
    // The rows show the precedence: the strip wins over an emoji icon, and an icon that can't be
    // drawn falls to the badge, or to the grid when badges are off. Spacing is part of the title.
    // One space parts an image from the name, and two part an emoji from what follows, so an emoji
    // without label and a time of 4:05 give "🚀  🍅 4:05".
    const QList<Case> cases = {
        {"badge, one display", oneDisplay(), Image::numberBadge, Pos::imageLeading, " Mail"},
        {"badge, label off", with(oneDisplay(), [](auto& i) { i.showLabel = false; }), Image::numberBadge, Pos::imageOnly, ""},
        {"badges off: grid", with(oneDisplay(), [](auto& i) { i.colorBadges = false; }), Image::spacesGrid,
         Pos::imageLeading, " Mail"},
        {"minimal", with(oneDisplay(), [](auto& i) { i.minimalIcon = true; }), Image::minimalGrid, Pos::imageOnly, ""},
        {"minimal only with several displays, one display",
         with(oneDisplay(), [](auto& i) { i.minimalIcon = i.minimalIconMultiDisplayOnly = true; }), Image::numberBadge,
         Pos::imageLeading, " Mail"},
        {"minimal only with several displays, two displays",
         with(twoDisplays(), [](auto& i) { i.minimalIcon = i.minimalIconMultiDisplayOnly = true; }), Image::minimalGrid,
         Pos::imageOnly, ""},
        {"strip", with(oneDisplay(), [](auto& i) { i.showAllSpaces = true; i.icon = "emoji:🚀"; }), Image::strip,
         Pos::imageLeading, " Mail"},
        {"emoji, label", with(oneDisplay(), [](auto& i) { i.icon = "emoji:🚀"; }), Image::none, std::nullopt, "🚀  Mail"},
        {"emoji, no label, pomodoro",
         with(oneDisplay(), [](auto& i) { i.icon = "emoji:🚀"; i.showLabel = false; i.pomodoroRunning = true; i.pomodoroTime = "4:05"; }),
         Image::none, std::nullopt, "🚀  🍅 4:05"},
        {"an emoji no font draws falls to the badge",
         with(oneDisplay(), [](auto& i) { i.icon = "emoji:\U0001FAE0"; i.iconDrawable = false; i.showLabel = false; }),
         Image::numberBadge, Pos::imageOnly, ""},
        {"custom", with(oneDisplay(), [](auto& i) { i.icon = "custom:custom_0000000A.png"; }), Image::custom,
         Pos::imageLeading, " Mail"},
        {"unreadable custom falls to the badge",
         with(oneDisplay(), [](auto& i) { i.icon = "custom:gone.png"; i.iconDrawable = false; }), Image::numberBadge,
         Pos::imageLeading, " Mail"},
        {"symbol", with(oneDisplay(), [](auto& i) { i.icon = "star"; }), Image::symbol, Pos::imageLeading, " Mail"},
        {"bundle ID, badges off: grid",
         with(oneDisplay(), [](auto& i) { i.icon = "org.gnome.Calculator"; i.iconDrawable = false; i.colorBadges = false; }),
         Image::spacesGrid, Pos::imageLeading, " Mail"},
        {"two displays, label: coloured title", twoDisplays(), Image::none, std::nullopt, "",
         StatusItemChoice::Title::coloredDisplay},
        {"two displays, no label, pomodoro not shown",
         with(twoDisplays(), [](auto& i) { i.showLabel = false; i.pomodoroRunning = true; i.pomodoroTime = "1:00"; }),
         Image::numberBadges, Pos::imageOnly, ""},
        {"two displays, badges off", with(twoDisplays(), [](auto& i) { i.colorBadges = false; }), Image::spacesGrid,
         Pos::imageLeading, " A · B"},
        {"no label, pomodoro: the suffix alone",
         with(oneDisplay(), [](auto& i) { i.showLabel = false; i.pomodoroRunning = true; i.pomodoroTime = "24:59"; }),
         Image::numberBadge, Pos::imageOnly, "  🍅 24:59"},
    };
    // The checks don't stop at a failure, so one run reports each wrong row by its description.
    for (const Case& c : cases) {
        const StatusItemChoice choice = statusmodel::choose(c.in);
        EXPECT_EQ(choice.image, c.image) << c.what;
        EXPECT_EQ(choice.position, c.position) << c.what;
        EXPECT_EQ(choice.title, c.title) << c.what;
        EXPECT_EQ(choice.titleKind, c.kind) << c.what;
    }
}

TEST(StatusItemModelTest, NamesAreCutByVisibleCharacters) {
    const StatusItemChoice one = statusmodel::choose(oneDisplay(QStringLiteral("abcdefghijklmnopqrstu")));  // 21
    // The limit of 20 includes the dots: of 21 letters the first 17 stay, a to q, and "..." fills
    // the rest.
    EXPECT_EQ(one.name, "abcdefghijklmnopq...");
    // Exactly 20 characters still fit and are left whole.
    EXPECT_EQ(statusmodel::choose(oneDisplay(QString(20, 'x'))).name, QString(20, 'x'));
    // Emoji count once each, however many code units they take.
    const QString family = QStringLiteral("👨‍👩‍👧");
    QString emoji;
    // Each family is 8 UTF-16 code units, so 21 of them make 168. Counted as visible characters
    // they are just one over the limit, and a cut must not split one.
    for (int i = 0; i < 21; ++i) emoji += family;
    QString cut;
    for (int i = 0; i < 17; ++i) cut += family;
    EXPECT_EQ(statusmodel::limitedName(emoji, 20), cut + "...");

    // Two displays: 35, the names joined with " · ".
    const StatusItemChoice two = statusmodel::choose(twoDisplays({{4, 1, QString(17, 'a'), kRed}, {8, 2, QString(16, 'b'), kBlue}}));
    EXPECT_EQ(two.name.size(), 35);  // 17 + 3 + 16 = 36 → 32 + "..."
    // The cut falls inside the second name. The 32 kept characters are 17 a, the 3 of the
    // separator and 12 b.
    EXPECT_TRUE(two.name.endsWith("bbbb..."));
    // A display whose current Space is unknown contributes nothing; with none, no name.
    EXPECT_EQ(statusmodel::choose(twoDisplays({{8, 2, "B", kBlue}})).name, "B");
    // The display count is still 2 here, so the list of entries may be shorter than the count,
    // even empty.
    const StatusItemChoice none = statusmodel::choose(twoDisplays({}));
    EXPECT_EQ(none.name, "");
    EXPECT_TRUE(none.entries.isEmpty());
}

}  // namespace
