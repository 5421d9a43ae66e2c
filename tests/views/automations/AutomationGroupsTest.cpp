/*
 * Checks how the groups of On Click automations are named from their "group" config values and
 * from the stored group descriptions, and which name is proposed for a new group.
 */
#include "views/automations/AutomationGroups.h"

#include "AutomationTestData.h"

#include <gtest/gtest.h>

using namespace wendlow;
using T = AutomationTrigger;

namespace WENDLOW_UNIT {

TEST(AutomationGroupsTest, GroupNamesAndTheNextDefaultName) {
    auto inGroup = [](int n, std::optional<QString> group) {
        QMap<QString, QString> config;
        if (group) config.insert("group", *group);
        return test::scriptAutomation(n, T::manual, config);
    };
    const QList<SpaceAutomation> manual{inGroup(1, "Work"), inGroup(2, std::nullopt), inGroup(3, "  "),
                                        inGroup(4, " Work "), inGroup(5, "Play")};
    // Automations 2 and 3 put "Setup" second, "Work" comes from both sources but is listed once,
    // and the two groups known only from descriptions come last.
    EXPECT_EQ(automationGroupNames(manual, {{"apps", ""}, {"Zoo", "animals"}, {"Work", "desc"}}),
              (QStringList{"Work", "Setup", "Play", "Zoo", "apps"}));
    EXPECT_EQ(automationsInGroup(manual, "Setup").size(), 2) << "no group and a blank one";
    EXPECT_EQ(automationsInGroup(manual, "Work").size(), 2) << "blanks at both ends do not count";
    EXPECT_TRUE(automationGroupNames({}, {}).isEmpty());

    // The lowest free number is proposed, not the count plus one: with "Setup" and "Group 3"
    // taken, the answer is "Group 2". The comparison minds case, so "setup" leaves "Setup" free.
    const struct {
        QStringList existing;
        QString next;
    } cases[] = {
        {{}, "Setup"},
        {{"Work"}, "Setup"},
        {{"Setup"}, "Group 2"},
        {{"Setup", "Group 2"}, "Group 3"},
        {{"Setup", "Group 3"}, "Group 2"},
        {{"setup"}, "Setup"},
    };
    for (const auto& c : cases) EXPECT_EQ(nextDefaultGroupName(c.existing), c.next) << c.existing.join(",").toStdString();
}

}  // namespace
