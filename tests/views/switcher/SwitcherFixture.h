/*
 * Gives the switcher tests a simulated desktop with two side-by-side displays and five Spaces,
 * three of them named, plus a fake for what the model asks of the outside. SetUp loads the desktop
 * and creates `links`; a test then adjusts `links` or the settings, calls open(), and reads the
 * outcome from `model` or from the calls the fake recorded. `model` is null until open() runs, so
 * rowIDs() needs an open() before it.
 */
#pragma once

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeSpacePickerLinks.h"
#include "views/switcher/SpacePickerModel.h"

#include <memory>

namespace wendlow::test {

inline const char* kSwitcherSeed = R"({
  "managedDisplaySpaces": [
    {"Display Identifier": "37D8832A-2D66-02CA-B9F7-8F30A301B230",
     "Current Space": {"ManagedSpaceID": 4, "type": 0},
     "Spaces": [{"ManagedSpaceID": 4, "type": 0}, {"ManagedSpaceID": 5, "type": 0}, {"ManagedSpaceID": 6, "type": 0}]},
    {"Display Identifier": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B",
     "Current Space": {"ManagedSpaceID": 8, "type": 0},
     "Spaces": [{"ManagedSpaceID": 8, "type": 0}, {"ManagedSpaceID": 9, "type": 0}]}
  ],
  "screens": [
    {"displayID": 1, "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "frame": [0, 0, 1512, 982], "main": true},
    {"displayID": 2, "uuid": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B", "frame": [1512, 0, 1920, 1080]}
  ],
  "mouse": [100, 100]
})";

// Two displays:  A (left, main): 4 "Mail" (current) · 5 "Work" · 6 unnamed ("Desktop 3")
//                B (right):      8 "Design" (its current) · 9 unnamed ("Desktop 2")
class SwitcherTest : public WendlowTest {
protected:
    static inline const QString kA = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");
    static inline const QString kB = QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B");

    void SetUp() override {
        WendlowTest::SetUp();
        QString error;
        ASSERT_TRUE(desktop().loadSeed(kSwitcherSeed, &error)) << error.toStdString();
        SpaceTracker::shared();
        // Pending work runs before the count: A's 3 Spaces and B's 2 must be known to the tracker
        // here.
        env().runPending();
        ASSERT_EQ(SpaceTracker::shared().allSpaces().size(), 5);
        SettingsManager& s = SettingsManager::shared();
        s.setName("Mail", 4);
        s.setName("Work", 5);
        s.setName("Design", 8);
        links = std::make_shared<FakeSpacePickerLinks>();
    }

    // A fresh opening on display `display`, first shown.
    SpacePickerModel& open(std::optional<QString> display = kA) {
        // Replaces any earlier model, so a reference from a previous open() dangles afterwards.
        // `links` is kept, along with its settings and recorded calls.
        model = std::make_unique<SpacePickerModel>(links, SpacePickerModel::Setup{600, true, display});
        model->firstShown();
        return *model;
    }

    QList<qint64> rowIDs() const {
        QList<qint64> ids;
        for (const auto& s : model->spaceRows()) ids << s.id;
        return ids;
    }

    std::shared_ptr<FakeSpacePickerLinks> links;
    std::unique_ptr<SpacePickerModel> model;
};

}  // namespace wendlow::test
