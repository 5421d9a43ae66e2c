#include "services/integration/URLCommandHandler.h"

#include "services/core/SpaceTracker.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The default simulated desktop: Spaces 4, 5, 6 on display 1 and 8, 9 on display 2. Space 5
// is named "Mail" before each case.
enum class Change { none, name, color, icon };

// The defaults describe a URL that is logged and has no other effect, so a row with just a name
// and a URL expects no switch, no changed setting and no state file. Rows fill the fields by
// position, so a field inserted in the middle would shift the values of the longer rows.
struct URLCase {
    const char* name;
    QString url;
    // Holds a Space ID, not the index used in the URL: space=5 counts through 4, 5, 6, 8, 9 and
    // ends at ID 9.
    qint64 switchTarget = 0;  // 0: no switch
    Change change = Change::none;
    qint64 spaceID = 0;       // the Space whose setting changed
    QVariant value = {};      // its new name, colour index or icon (invalid: none)
    bool rewrite = false;
    bool logged = true;       // the "[URL] Command:" line
};

// GoogleTest finds this function through the namespace of URLCase, so it has to stay beside the
// struct. Without it a failing row would be reported as raw bytes.
void PrintTo(const URLCase& c, std::ostream* os) { *os << c.name; }

// Has to stay above kCases: globals of one source file are initialised in the order they are
// defined, and a row there builds its URL and its expected name from this string.
const QString kLong(20000, QLatin1Char('a'));

// Indexes 1 to 5 stand for the IDs 4, 5, 6, 8, 9. A space that parses as an integer settles the
// choice, so space=9 does nothing even beside a matching name. One that does not parse leaves it
// to the name, compared without regard to case: x with name=mAIL reaches Space 5.
const URLCase kCases[] = {
    {"first Space of the first display", "wendlow://switch?space=1", 4},
    {"the index runs across displays", "wendlow://switch?space=5", 9},
    {"space 0", "wendlow://switch?space=0"},
    {"negative space", "wendlow://switch?space=-1"},
    {"beyond the Spaces", "wendlow://switch?space=6"},
    {"signed index", "wendlow://switch?space=+2", 5},
    {"a non-integer space falls back to the name", "wendlow://switch?space=x&name=mAIL", 5},
    {"an integer out of range does not fall back", "wendlow://switch?space=9&name=Mail"},
    {"too large for 64 bits counts as not an integer", "wendlow://switch?space=99999999999999999999&name=Mail", 5},
    {"default display name, percent-decoded", "wendlow://switch?name=Desktop%203", 6},
    {"no matching name", "wendlow://switch?name=Nothing"},
    {"neither parameter", "wendlow://switch"},
    {"the host is case-sensitive", "wendlow://SWITCH?space=1"},
    {"the scheme is case-sensitive", "Wendlow://switch?space=1", 0, Change::none, 0, {}, false, false},
    {"another scheme", "https://switch?space=1", 0, Change::none, 0, {}, false, false},
    {"unknown command", "wendlow://delete?space=1"},
    {"rename", "wendlow://rename?space=2&name=%20Team%20Mail%20", 0, Change::name, 5, "Team Mail", true},
    {"rename on the second display", "wendlow://rename?space=4&name=Code", 0, Change::name, 8, "Code", true},
    {"rename without a name", "wendlow://rename?space=2"},
    {"rename with an invalid space", "wendlow://rename?space=two&name=X"},
    {"a repeated parameter keeps its last value", "wendlow://rename?space=1&name=A&name=B", 0, Change::name, 4, "B",
     true},
    {"a very long name", "wendlow://rename?space=1&name=" + kLong, 0, Change::name, 4, kLong, true},
    {"setcolor", "wendlow://setcolor?space=3&color=13", 0, Change::color, 6, qint64(13), true},
    {"the lowest 64-bit colour", "wendlow://setcolor?space=3&color=-9223372036854775808", 0, Change::color, 6,
     std::numeric_limits<qint64>::min(), true},
    {"a colour beyond 64 bits", "wendlow://setcolor?space=3&color=9223372036854775808"},
    {"a colour that is not a number", "wendlow://setcolor?space=3&color=red"},
    {"setcolor without a colour", "wendlow://setcolor?space=3"},
    {"seticon", "wendlow://seticon?space=2&icon=emoji:%F0%9F%9A%80", 0, Change::icon, 5, QStringLiteral("emoji:🚀"),
     true},
    {"an empty icon removes it", "wendlow://seticon?space=1&icon=", 0, Change::icon, 4, QVariant(), true},
    {"seticon with a space out of range", "wendlow://seticon?space=6&icon=star"},
    {"list", "wendlow://list", 0, Change::none, 0, {}, true},
    {"list ignores parameters", "wendlow://list?space=x", 0, Change::none, 0, {}, true},
    {"no host", "wendlow:switch?space=1"},
    {"empty query items", "wendlow://rename?&&=&space=1", 0},
    {"malformed escapes", "wendlow://rename?space=%&name=%ZZ%", 0, Change::none},
    {"a percent-decoded name with a line break", "wendlow://rename?space=1&name=a%0Ab", 0, Change::name, 4, "a\nb",
     true},
    {"nothing but the scheme", "wendlow:", 0, Change::none, 0, {}, false, true},
    {"no scheme", "switch?space=1", 0, Change::none, 0, {}, false, false},
};

// Serves both TEST_P and TEST_F, so SetUp() and the helpers must not call GetParam(), which has a
// value only inside a parameterised test.
class URLCommandHandlerTest : public test::WendlowTest, public ::testing::WithParamInterface<URLCase> {
protected:
    // The name gives the fallback lookup something to match, and the star on Space 4 gives the
    // empty-icon row something to remove. Both are set after the queue has run, when the tracker
    // has had its turn, and the captured output is cleared last so that the setup does not count
    // towards a case.
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared();
        env().runPending();
        settings().setName("Mail", 5);
        settings().setIcon(QStringLiteral("star"), 4);
        env().clearCaptured();
    }
    SettingsManager& settings() { return SettingsManager::shared(); }
    // Cuts the ID out of the log line: the text between the first and second equals sign, then up
    // to the first space. A line beginning "[Switch] attempt: target=9 " yields "9". Returning a
    // list lets a repeated attempt show up as a second element.
    QList<QString> switchTargets() {
        QList<QString> out;
        for (const QString& line : env().logLines())
            if (line.startsWith("[Switch] attempt: target=")) out << line.section('=', 1, 1).section(' ', 0, 0);
        return out;
    }
    // Reads the file afresh on each call, so it reflects the latest write. An unopened file,
    // invalid JSON and an unlisted ID all give an empty object, whose values read as empty strings
    // or 0.
    QJsonObject fileEntry(qint64 id) {
        QFile f(WendlowState::shared().statePath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
            if (v.toObject().value("id").toInteger() == id) return v.toObject();
        return {};
    }
};

TEST_P(URLCommandHandlerTest, Command) {
    const URLCase& c = GetParam();
    // Copies taken before the command, so that a row expecting no change can compare the whole
    // maps and notice a change to any Space.
    const SpaceNameMap names = settings().spaceNames();
    const SpaceIconMap icons = settings().spaceIcons();
    const SpaceColorMap colors = settings().spaceColors();

    URLCommandHandler::shared().handleURLCommand(c.url);
    EXPECT_FALSE(QFile::exists(WendlowState::shared().statePath())) << "the rewrite waits for the main queue";
    env().runPending();

    // Comparing whole lists also pins the number of attempts: one for a row with a target, none
    // for a row with 0.
    EXPECT_EQ(switchTargets(), c.switchTarget ? QList<QString>{QString::number(c.switchTarget)} : QList<QString>{});
    EXPECT_EQ(env().logContains("[URL] Command: "), c.logged);
    EXPECT_EQ(QFile::exists(WendlowState::shared().statePath()), c.rewrite);

    const SpaceTracker::SpaceInfo* space = nullptr;
    for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces())
        if (s.id == c.spaceID) space = &s;
    switch (c.change) {
    case Change::none:
        EXPECT_EQ(settings().spaceNames(), names);
        EXPECT_EQ(settings().spaceIcons(), icons);
        EXPECT_EQ(settings().spaceColors(), colors);
        break;
    case Change::name:
        ASSERT_TRUE(space);
        EXPECT_EQ(settings().name(c.spaceID, space->indexOnDisplay), c.value.toString());
        EXPECT_EQ(fileEntry(c.spaceID).value("name").toString(), c.value.toString());
        break;
    case Change::color:
        EXPECT_EQ(settings().colorIndex(c.spaceID), c.value.toLongLong());
        EXPECT_EQ(fileEntry(c.spaceID).value("colorIndex").toInteger(), c.value.toLongLong());
        // The hex colour is required even for an index outside any palette, such as the lowest
        // 64-bit value in the table.
        EXPECT_TRUE(fileEntry(c.spaceID).value("colorHex").toString().startsWith('#'));
        break;
    case Change::icon:
        // An invalid value means the icon was removed, which the settings report as nullopt. In
        // the file check below, both the invalid value and an absent key turn into an empty
        // string, so one comparison serves both outcomes.
        EXPECT_EQ(settings().icon(c.spaceID),
                  c.value.isValid() ? std::optional<QString>(c.value.toString()) : std::nullopt);
        EXPECT_EQ(fileEntry(c.spaceID).value("icon").toString(), c.value.toString());
        break;
    }
}

// Tests are numbered by their row, so a row added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, URLCommandHandlerTest, ::testing::ValuesIn(kCases));

// An icon that cannot be drawn is refused: the Space keeps its icon, and the log and the
// state file say why until a later icon is taken.
TEST_F(URLCommandHandlerTest, AnIconThatCannotBeDrawnIsRefusedWithItsReason) {
    URLCommandHandler& handler = URLCommandHandler::shared();
    // The check returns nullopt to accept an icon and a reason to refuse it.
    handler.setIconCheck([](const QString& icon) -> std::optional<QString> {
        if (icon == "star" || icon == "emoji:A") return std::nullopt;
        return QStringLiteral("no icon has that name");
    });
    // The %25 decodes to a plain percent sign, and the log and the state file must both carry the
    // decoded "no.such%icon".
    handler.handleURLCommand("wendlow://seticon?space=1&icon=no.such%25icon");
    env().runPending();
    EXPECT_EQ(settings().icon(4), QString("star"));
    EXPECT_TRUE(env().logContains("[URL] seticon refused \"no.such%icon\" for space 4: no icon has that name"));
    EXPECT_EQ(fileEntry(4).value("icon").toString(), "star");
    EXPECT_EQ(fileEntry(4).value("iconRefused").toObject(),
              (QJsonObject{{"icon", "no.such%icon"}, {"reason", "no icon has that name"}}));
    EXPECT_FALSE(fileEntry(5).contains("iconRefused")) << "only the Space it was meant for";
    // An icon taken for another Space leaves the refusal; one set for this Space elsewhere (the
    // settings window) makes it stale.
    handler.handleURLCommand("wendlow://seticon?space=2&icon=star");
    env().runPending();
    EXPECT_EQ(fileEntry(4).value("iconRefused").toObject().value("icon"), "no.such%icon");
    settings().setIcon(QStringLiteral("emoji:A"), 4);
    // The icon was set directly, not by a URL command, and this test does not start the state
    // observer, so the file has to be written by hand.
    WendlowState::shared().writeStateJSON();
    EXPECT_FALSE(fileEntry(4).contains("iconRefused"));
    // Sets up a fresh refusal for the next step to clear; Space 4 keeps emoji:A.
    handler.handleURLCommand("wendlow://seticon?space=1&icon=nope");
    env().runPending();
    ASSERT_TRUE(fileEntry(4).contains("iconRefused"));

    // Space 4 already has this icon, so the setting keeps its value. The refusal must still go,
    // because the command itself was accepted.
    handler.handleURLCommand("wendlow://seticon?space=1&icon=emoji:A");
    env().runPending();
    EXPECT_EQ(settings().icon(4), QString("emoji:A"));
    EXPECT_FALSE(fileEntry(4).contains("iconRefused"));
    // Removing an icon is never refused.
    handler.handleURLCommand("wendlow://seticon?space=1&icon=");
    env().runPending();
    EXPECT_EQ(settings().icon(4), std::nullopt);
    // The record reads back with the refusal.
    WendlowState::SpaceState state;
    state.iconRefused = WendlowState::IconRefusal{"x", "why"};
    EXPECT_EQ(WendlowState::SpaceState::fromJson(state.toJson()), state);
}

TEST(URLCommandParse, LogLineShowsHostAndQuotedParameters) {
    test::TestEnvironment env;
    SpaceTracker::shared();
    URLCommandHandler::shared().handleURLCommand("wendlow://list");
    URLCommandHandler::shared().handleURLCommand("wendlow://?a=1");
    URLCommandHandler::shared().handleURLCommand("wendlow://x?n=%22q%22%0A&flag");
    URLCommandHandler::shared().handleURLCommand("wendlow:");
    // A decoded host cannot start a forged line of its own.
    URLCommandHandler::shared().handleURLCommand("wendlow://li%0A[URL]%20Command:%20st%5C%22?a=1");
    // A missing host is logged as nil, an empty one as nothing between the two spaces. Values are
    // decoded first and escaped afterwards: %22q%22%0A becomes a quoted q with a line break, then
    // prints as \"q\"\n on one line. A parameter without an equals sign gets an empty value.
    const QStringList expected{"[URL] Command: list params: [:]", "[URL] Command:  params: [\"a\": \"1\"]",
                               "[URL] Command: x params: [\"n\": \"\\\"q\\\"\\n\", \"flag\": \"\"]",
                               "[URL] Command: nil params: [:]",
                               "[URL] Command: li\\n[URL] Command: st\\\\\\\" params: [\"a\": \"1\"]"};
    // The filter takes any line starting with [URL], so an extra message from the handler would
    // fail the comparison too.
    QStringList lines;
    for (const QString& l : env.logLines())
        if (l.startsWith("[URL]")) lines << l;
    EXPECT_EQ(lines, expected);
}

}  // namespace
