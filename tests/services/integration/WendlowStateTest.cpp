/*
 * Checks the JSON file that WendlowState writes to describe the Spaces: its records and number
 * formats, how it replaces an existing file, and when it is rewritten. Most tests let the tracker
 * read a simulated desktop, adjust settings, call writeStateJSON() directly and parse the file
 * back into SpaceState values. The last test starts the observer instead and detects writes by
 * deleting the file and seeing whether it returns. Changes to the simulated desktop that should
 * shape the first reading have to come before the tracker is created.
 */
#include "services/integration/WendlowState.h"

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace wendlow;
using State = WendlowState::SpaceState;

namespace WENDLOW_UNIT {

// Builds one Space record in the form the simulated window server hands out, with the same number
// under both ID keys.
QVariantMap space(qint64 id, const QString& uuid) {
    return {{"ManagedSpaceID", id}, {"id64", id}, {"type", 0}, {"uuid", uuid}};
}

QVariantMap display(const QString& identifier, qint64 current, const QVariantList& spaces) {
    return {{"Display Identifier", identifier},
            {"Current Space", QVariantMap{{"ManagedSpaceID", current}}},
            {"Spaces", spaces}};
}

class WendlowStateTest : public test::WendlowTest {
protected:
    WendlowState& state() { return WendlowState::shared(); }
    SettingsManager& settings() { return SettingsManager::shared(); }
    // Kept out of the setup so that a test can replace the desktop's Spaces before the tracker
    // first reads them.
    void track() {
        SpaceTracker::shared();
        env().runPending();
    }
    QByteArray fileBytes() {
        QFile f(state().statePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A record that does not parse is reported with its keys and left out, so the list comes back
    // shorter. EXPECT is used because GoogleTest's ASSERT macros need a function returning void.
    QList<State> fileStates() {
        QList<State> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(fileBytes()).array()) {
            const std::optional<State> s = State::fromJson(v);
            EXPECT_TRUE(s) << v.toObject().keys().join(",").toStdString();
            if (s) out.append(*s);
        }
        return out;
    }
    // The result doubles as a check: true means a file was there, so a write had happened since
    // the last removal.
    bool removeFile() { return QFile::remove(state().statePath()); }
};

TEST_F(WendlowStateTest, ColourComponentsAreCutTowardZero) {
    // 0.5 * 255 is 127.5 and gives 7F, where rounding would give 80. Likewise 0.999 * 255 is
    // 254.745 and gives FE.
    const struct {
        double r, g, b;
        const char* hex;
    } cases[] = {{0.5, 0.5, 0.5, "#7F7F7F"}, {1.0, 0.0, 0.999, "#FF00FE"}, {0.55, 0.45, 0.70, "#8C72B2"}};
    for (const auto& c : cases) EXPECT_EQ(WendlowState::colorHex(c.r, c.g, c.b), c.hex);
}

TEST_F(WendlowStateTest, TwoDisplaysWithNamesIconsAndColours) {
    track();
    settings().setName("Mail", 5);
    settings().setIcon(QStringLiteral("emoji:📬"), 5);
    settings().setColorIndex(13, 8);  // Coral 0.85, 0.45, 0.45
    state().writeStateJSON();

    const QString d1 = "37D8832A-2D66-02CA-B9F7-8F30A301B230", d2 = "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B";
    // The index restarts at 1 on the second display, so Spaces 5 and 9, both at index 2, share the
    // automatic #667FB2. An automatic colour fills colorHex but leaves colorIndex unset; the
    // chosen 13 on Space 8 fills both.
    const QList<State> expected{
        {4, 1, "Desktop 1", true, d1, 1, std::nullopt, std::nullopt, "#8C72B2"},  // automatic Purple
        {5, 2, "Mail", false, d1, 1, "emoji:📬", std::nullopt, "#667FB2"},      // automatic Blue
        {6, 3, "Desktop 3", false, d1, 1, std::nullopt, std::nullopt, "#599393"},
        {8, 1, "Desktop 1", false, d2, 2, std::nullopt, 13, "#D87272"},          // chosen Coral
        {9, 2, "Desktop 2", false, d2, 2, std::nullopt, std::nullopt, "#667FB2"},
    };
    EXPECT_EQ(fileStates(), expected);

    // Keys sorted, absent optionals left out.
    const QString text = QString::fromUtf8(fileBytes());
    const QRegularExpression keys("\"(\\w+)\":");
    QStringList first;
    // The text up to the first closing brace is the record of Space 4, which has neither an icon
    // nor a chosen colour, so those keys must be missing from the list.
    for (auto it = keys.globalMatch(text.section('}', 0, 0)); it.hasNext();) first << it.next().captured(1);
    EXPECT_EQ(first, (QStringList{"colorHex", "displayIndex", "displayUUID", "id", "index", "isCurrent", "name"}));
    EXPECT_EQ(text.count("\"icon\""), 1);
    EXPECT_EQ(text.count("\"colorIndex\""), 1);
}

TEST_F(WendlowStateTest, OneDisplayWithLargeIDsAndNoCurrentSpaceListed) {
    // This is 2^53 + 1; a detour through a double would turn it into 9007199254740992. The raw
    // bytes are checked as well, since they show the digits as written.
    const qint64 big = 9007199254740993;  // not representable as a double
    desktop().windowServer.setManagedDisplaySpaces(QVariantList{display(
        "A-1", 77, {space(big, "U1"), space(std::numeric_limits<qint64>::min(), "U2")})});
    track();
    state().writeStateJSON();
    const QByteArray bytes = fileBytes();
    EXPECT_TRUE(bytes.contains("\"id\": 9007199254740993"));
    EXPECT_TRUE(bytes.contains("\"id\": -9223372036854775808"));
    const QList<State> states = fileStates();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0].id, big);
    EXPECT_FALSE(states[0].isCurrent);  // the current ID belongs to no listed Space
    EXPECT_FALSE(states[1].isCurrent);
    EXPECT_EQ(states[1].index, 2);
}

TEST_F(WendlowStateTest, EmptyListBeforeAnythingIsPublished) {
    desktop().windowServer.setManagedDisplaySpacesUnavailable(true);
    SpaceTracker::shared();  // nothing published yet
    state().writeStateJSON();
    EXPECT_EQ(QJsonDocument::fromJson(fileBytes()).array().size(), 0);
    // An unreadable or empty file would also yield an array of size 0 above, so this line is what
    // proves that a real empty array was written.
    EXPECT_TRUE(QJsonDocument::fromJson(fileBytes()).isArray());
}

TEST_F(WendlowStateTest, FailedWriteIsLoggedAndKeepsTheOldFile) {
    track();
    state().writeStateJSON();
    const QByteArray before = fileBytes();
    // A folder that does not exist makes the write fail.
    const QString temporary = env().platform().folders.temporary;
    env().platform().folders.temporary = env().home() + "/missing/folder";
    // The rename makes the new content differ from the old, so equal bytes at the end show that
    // the file was left alone.
    settings().setName("Changed", 4);
    state().writeStateJSON();
    EXPECT_TRUE(env().logContains("[WendlowState] Failed to write state: "));
    // Put back before the comparison, so that the file is read from the folder it was first
    // written to.
    env().platform().folders.temporary = temporary;
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(WendlowStateTest, ALinkPlantedAtThePathIsReplacedNotFollowed) {
    track();
    const QString victim = env().home() + "/victim.txt";
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    ASSERT_TRUE(QFile::link(victim, state().statePath()));
    state().writeStateJSON();
    EXPECT_FALSE(QFileInfo(state().statePath()).isSymLink());
    EXPECT_EQ(fileStates().size(), 5);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
    EXPECT_EQ(QDir(env().platform().folders.temporary).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

TEST_F(WendlowStateTest, RewritesOnEveryTrigger) {
    track();
    // Tracking and observing both have to be running here, since no test step below calls
    // writeStateJSON().
    SpaceTracker::shared().startTracking();
    state().startObserving();
    env().runPending();
    ASSERT_TRUE(removeFile()) << "the subscriptions' first values write at once";

    // Stops just short of the 2 s mark, so the two advances together pin the delay from both
    // sides.
    env().advance(1.9);
    EXPECT_FALSE(QFile::exists(state().statePath()));
    env().advance(0.1);
    ASSERT_TRUE(removeFile()) << "2 s after start";

    // A switch with nothing renamed still rewrites the file, and it follows the current Space.
    desktop().windowServer.setCurrentSpace(5);
    env().runPending();
    env().runPending();
    const QList<State> states = fileStates();
    // Stops the test here on a short list, because the lines below index into it.
    ASSERT_EQ(states.size(), 5);
    EXPECT_TRUE(states[1].isCurrent);
    EXPECT_FALSE(states[0].isCurrent);

    // A rename reaches the file at once, one write for it; a check that finds nothing changed
    // writes nothing.
    removeFile();
    settings().setName("Later", 4);
    env().runPending();
    // value(0) returns a default record when the list is empty, so a missing file fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(fileStates().value(0).name, "Later");
    removeFile();
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    EXPECT_FALSE(QFile::exists(state().statePath()));
    // A real switch after the quiet check shows that the observer still works, and that the file
    // stayed away because nothing had changed.
    desktop().windowServer.setCurrentSpace(4);
    env().runPending();
    EXPECT_TRUE(fileStates().value(0).isCurrent);
}

}  // namespace
