/*
 * Sets up a simulated desktop with two displays and six spaces for tests of the settings store.
 * SetUp() loads the seed, lets the space tracker read it and then starts recording changed
 * defaults keys. Tests act through store() and look at the recorded keys, the analytics events or
 * the stored JSON. To see what lasts beyond a run, nextLaunch() saves the defaults and builds a
 * second store on a fresh desktop, which the fixture keeps.
 */
#pragma once

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace wendlow::test {

inline const char* kSpaceSettingsSeed = R"({
  "managedDisplaySpaces": [
    {"Display Identifier": "37D8832A-2D66-02CA-B9F7-8F30A301B230",
     "Current Space": {"ManagedSpaceID": 4, "type": 0, "uuid": "U4"},
     "Spaces": [
       {"ManagedSpaceID": 4, "type": 0, "uuid": "U4"},
       {"ManagedSpaceID": 5, "type": 0},
       {"ManagedSpaceID": 6, "type": 4, "uuid": "F6"},
       {"ManagedSpaceID": 7, "type": 4, "uuid": ""}]},
    {"Display Identifier": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B",
     "Current Space": {"ManagedSpaceID": 9, "type": 4, "uuid": "F9"},
     "Spaces": [
       {"ManagedSpaceID": 8, "type": 0, "uuid": "U8"},
       {"ManagedSpaceID": 9, "type": 4, "uuid": "F9"}]}
  ],
  "screens": [
    {"displayID": 1, "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "frame": [0, 0, 1512, 982], "main": true},
    {"displayID": 2, "uuid": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B", "frame": [1512, 0, 1920, 1080]}
  ],
  "apps": [{"pid": 200, "bundleID": "com.apple.Safari", "name": "Safari"}],
  "windows": [{"id": 5001, "pid": 200, "layer": 0, "bounds": [1512, 0, 1920, 1080], "title": "Film", "spaces": [9]}]
})";

// A settings store over the simulated desktop below, counting every write per defaults key.
//   Display A (left):  4 "uuid:U4" · 5 no UUID · 6 full-screen "F6" · 7 full-screen, no UUID
//   Display B (right): 8 "uuid:U8" · 9 full-screen "F9", current, Safari covering the screen
class SpaceSettingsTest : public WendlowTest {
protected:
    // These must stay equal to the display identifiers in the seed above.
    static inline const QString kA = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");
    static inline const QString kB = QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B");

    void SetUp() override;

    SettingsManager& store() { return SettingsManager::shared(); }
    // Counts the valueChanged signals for the key since set-up or the last clearWrites().
    int writes(const QString& key) const { return int(writes_.count(key)); }
    void clearWrites() { writes_.clear(); }
    // The "field" of every "space_configured" event so far.
    QStringList configuredFields();
    QJsonObject storedObject(const QString& key) { return QJsonDocument::fromJson(env().defaults().dataValue(key)).object(); }
    // A store that reads the settings file from disk, as the next launch would.
    std::unique_ptr<SettingsManager> nextLaunch();
    // Only valid after nextLaunch(), since the pointer is null until then. A further launch
    // replaces the desktop, so fetch the reference again.
    platform::sim::SimDesktop& nextDesktop() { return *nextDesktop_; }

    int shortcutCallbacks = 0;

private:
    QStringList writes_;
    std::unique_ptr<platform::sim::SimDesktop> nextDesktop_;
};

inline void SpaceSettingsTest::SetUp() {
    WendlowTest::SetUp();
    QString error;
    // The seed has to be in place before the tracker is first used and the pending work runs, or
    // the six spaces checked below would not be found.
    ASSERT_TRUE(desktop().loadSeed(kSpaceSettingsSeed, &error)) << error.toStdString();
    SpaceTracker::shared();
    env().runPending();
    ASSERT_EQ(SpaceTracker::shared().allSpaces().size(), 6) << env().logLines().join("\n").toStdString();
    store().onShortcutsChanged = [this] { ++shortcutCallbacks; };
    // Connected last, so writes made during set-up are not counted.
    QObject::connect(&env().defaults(), &platform::Defaults::valueChanged, [this](const QString& key) { writes_.append(key); });
}

inline QStringList SpaceSettingsTest::configuredFields() {
    QStringList fields;
    for (const auto& e : desktop().analytics.events())
        if (e.name == "space_configured") fields.append(e.properties.value("field").toString());
    return fields;
}

inline std::unique_ptr<SettingsManager> SpaceSettingsTest::nextLaunch() {
    // Values still held in memory have to reach the file first, because the new desktop reads its
    // defaults from there.
    EXPECT_TRUE(env().defaults().synchronize());
    nextDesktop_ = std::make_unique<platform::sim::SimDesktop>(platform::sim::SimDesktop::Clock::Virtual,
                                                               platform::UserFolders::fromEnvironment());
    // Built directly rather than through shared(), so it starts without anything the first store
    // holds in memory.
    return std::make_unique<SettingsManager>(nextDesktop_->platform());
}

}  // namespace wendlow::test
