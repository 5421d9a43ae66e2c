#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The current Space of the first display, and two Spaces that are not on screen.
const QString kSpace4 = QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000004");
const QString kOtherA = QStringLiteral("uuid:00000000-0000-4000-8000-00000000000A");
const QString kOtherB = QStringLiteral("uuid:00000000-0000-4000-8000-00000000000B");
const QString kNew = QStringLiteral("uuid:00000000-0000-4000-8000-00000000000C");

class WindowSpaceLayoutsTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared();
        env().runPending();
    }
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    void storeDefaults(const QMap<QString, SpaceWindowDefaults>& defaults) {
        QString error;
        ASSERT_TRUE(tiling().layoutStore().saveSpaceWindowDefaults(defaults, &error)) << error.toStdString();
    }
    // Seeds the stored lists and the chosen grid for a manager made afterwards.
    void seed(const QStringList& spaceRecent, const QStringList& overall, const std::optional<QString>& spaceDefault,
              const QString& preferred) {
        env().defaults().setValue("tiling.recentLayoutsBySpace", QVariantMap{{kSpace4, spaceRecent}});
        env().defaults().setValue("tiling.recentLayoutsOverall", overall);
        env().defaults().setValue("tiling.preferredLayoutID", preferred);
        QJsonObject defaults;
        if (spaceDefault) defaults.insert(kSpace4, QJsonObject{{"layoutID", *spaceDefault}, {"mode", "arrange"}});
        env().defaults().setValue("tiling.spaceWindowDefaults", QJsonDocument(defaults).toJson(QJsonDocument::Compact));
    }
    static QStringList ids(const QList<WindowGridLayout>& layouts) {
        QStringList out;
        for (const WindowGridLayout& l : layouts) out << l.id;
        return out;
    }
};

TEST_F(WindowSpaceLayoutsTest, AssigningALayoutSetsExactlyTheChosenSpaces) {
    tiling().setArrangementMode("drag");
    storeDefaults({{kSpace4, {"builtin.columns", "arrange"}},
                   {kOtherA, {"builtin.quarters", "arrange"}},
                   {kOtherB, {"builtin.columns", "drag"}},
                   {"legacy-key", {"builtin.columns", "arrange"}}});

    tiling().assignLayout("builtin.columns", {kSpace4, kOtherA, kNew});
    const QMap<QString, SpaceWindowDefaults> after = tiling().spaceWindowDefaults();
    EXPECT_EQ(after.value(kSpace4), (SpaceWindowDefaults{"builtin.columns", "arrange"})) << "kept as it was";
    EXPECT_FALSE(tiling().lastGridBySpace().contains(kSpace4)) << "its last grid untouched";
    EXPECT_EQ(after.value(kOtherA), (SpaceWindowDefaults{"builtin.columns", "arrange"})) << "keeps its mode";
    EXPECT_EQ(after.value(kNew), (SpaceWindowDefaults{"builtin.columns", "drag"})) << "the current mode";
    EXPECT_EQ(tiling().lastGridBySpace().value(kNew).layoutID, "builtin.columns");
    EXPECT_FALSE(after.contains(kOtherB)) << "no longer chosen";
    EXPECT_TRUE(after.contains("legacy-key")) << "keys of another shape are not Spaces";

    tiling().assignLayout("builtin.columns", {});
    EXPECT_EQ(tiling().spaceWindowDefaults().keys(), QStringList{"legacy-key"});
}

TEST_F(WindowSpaceLayoutsTest, TheSpacesChoicesAndTheToolbarStrip) {
    const struct {
        const char* name;
        QStringList spaceRecent;
        QStringList overall;
        std::optional<QString> spaceDefault;
        QString preferred;
        double width;
        std::optional<QString> expectedDefault;
        QStringList expectedRecent;
        QStringList expectedStrip;
    } cases[] = {
        {"only the default in its own list: the overall list",
         {"builtin.leftStack"},
         {"builtin.horizontal", "builtin.leftStack", "builtin.columns", "builtin.topStack"},
         "builtin.leftStack",
         "builtin.quarters",
         500,
         "builtin.leftStack",
         {"builtin.horizontal", "builtin.columns"},
         {"builtin.leftStack", "builtin.quarters"}},
        {"one of its own: never overall ones",
         {"builtin.columns", "builtin.leftStack"},
         {"builtin.horizontal", "builtin.topStack"},
         "builtin.leftStack",
         "builtin.leftStack",
         500,
         "builtin.leftStack",
         {"builtin.columns"},
         {"builtin.leftStack", "builtin.columns"}},
        {"a wide strip keeps four, the current one among them",
         {"builtin.columns", "builtin.horizontal", "builtin.quarters", "builtin.topStack"},
         {},
         "builtin.leftStack",
         "builtin.quarters",
         924,
         "builtin.leftStack",
         {"builtin.columns", "builtin.horizontal"},
         {"builtin.leftStack", "builtin.columns", "builtin.horizontal", "builtin.quarters"}},
        {"no default, stale ids skipped",
         {"gone", "builtin.topStack"},
         {},
         std::nullopt,
         "builtin.columns",
         800,
         std::nullopt,
         {"builtin.topStack"},
         {"builtin.topStack", "builtin.columns"}},
    };
    for (const auto& c : cases) {
        seed(c.spaceRecent, c.overall, c.spaceDefault, c.preferred);
        WindowTilingManager manager(env().platform());
        const WindowTilingManager::SpaceLayoutChoices choices = manager.spaceLayoutChoices(std::nullopt);
        EXPECT_EQ(choices.spaceLayout ? std::optional(choices.spaceLayout->id) : std::nullopt, c.expectedDefault)
            << c.name;
        EXPECT_EQ(ids(choices.recent), c.expectedRecent) << c.name;
        EXPECT_EQ(ids(manager.stripLayouts(std::nullopt, c.width)), c.expectedStrip) << c.name;
    }
}

TEST_F(WindowSpaceLayoutsTest, MatchingCellsInAnyOrder) {
    const WindowGridLayout quarters = *tiling().layout("builtin.quarters");
    QList<QRectF> shuffled(quarters.cells.rbegin(), quarters.cells.rend());
    shuffled[0].adjust(0.004, 0, 0.004, 0);
    EXPECT_EQ(tiling().layoutMatchingCells(shuffled, std::nullopt)->id, "builtin.quarters");
    EXPECT_FALSE(tiling().layoutMatchingCells(shuffled, QString("builtin.quarters")));
    shuffled[0].adjust(0.002, 0, 0.002, 0);
    EXPECT_FALSE(tiling().layoutMatchingCells(shuffled, std::nullopt)) << "beyond 0.005";
}

}  // namespace
