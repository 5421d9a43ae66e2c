#include "SpaceSettingsFixture.h"

using wendlow::AutomationTrigger;
using wendlow::AutomationType;
using wendlow::SpaceAutomation;

namespace WENDLOW_UNIT {

class StoredValueBackupTest : public wendlow::test::SpaceSettingsTest {
protected:
    static inline const QString kKey = QStringLiteral("spaceAutomationsByID");
    static inline const QByteArray kGood =
        R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","type":"runScript","trigger":"onEnter","enabled":true,"config":{"script":"true"}})";

    static SpaceAutomation added() {
        SpaceAutomation a;
        a.id = QUuid::createUuid();
        a.type = AutomationType::launchApp;
        a.trigger = AutomationTrigger::onExit;
        a.config = {{"bundleID", "org.gnome.Calculator"}};
        return a;
    }
};

// A stored automation document that does not decode (wholly or in part) is copied once,
// byte for byte, to a key beside it before the first change writes over it; a good one is not.
TEST_F(StoredValueBackupTest, AnUndecodableDocumentIsCopiedOnceBeforeTheFirstChange) {
    const struct {
        const char* name;
        QByteArray stored;
        bool backedUp;
    } cases[] = {
        {"good", "{\"4\":[" + kGood + "]}", false},
        {"damaged JSON", "{\"4\":[" + kGood + ",", true},
        {"not an object", "[1,2]", true},
        {"unknown type in one record", "{\"4\":[" + kGood + R"(,{"id":"1A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","type":"hideDesktop","trigger":"onEnter","enabled":true,"config":{}}]})", true},
        {"enabled as text", "{\"5\":[" + QByteArray(kGood).replace("true,", "\"true\",") + "]}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env().clearCaptured();
        for (const QString& k : env().defaults().keys())
            if (k.startsWith(kKey)) env().defaults().remove(k);
        env().defaults().setValue(kKey, c.stored);
        const auto next = nextLaunch();
        wendlow::platform::Defaults& stored = nextDesktop().platform().defaults->standard();

        // Loading writes nothing over it.
        EXPECT_EQ(stored.dataValue(kKey), c.stored);
        EXPECT_FALSE(stored.contains(kKey + ".backup"));

        next->addAutomation(added(), 8);
        next->addAutomation(added(), 8);
        EXPECT_NE(stored.dataValue(kKey), c.stored);
        if (c.backedUp) {
            EXPECT_EQ(stored.dataValue(kKey + ".backup"), c.stored);
            EXPECT_TRUE(env().logContains("[Settings] " + kKey + " did not decode"));
        } else {
            EXPECT_FALSE(stored.contains(kKey + ".backup"));
        }
        // Once only: the second change found a decodable value and the backup stays.
        EXPECT_FALSE(stored.contains(kKey + ".backup.2"));
        EXPECT_EQ(next->automations(8).size(), 2);
        // Its pending writes reach the file now, before the next case writes its own.
        nextDesktop().platform().defaults->flush();
    }
}

// An older backup holding something else is never overwritten: the new one goes beside it.
TEST_F(StoredValueBackupTest, AnOlderBackupIsKept) {
    env().defaults().setValue(kKey + ".backup", QByteArray("older"));
    env().defaults().setValue(kKey, QByteArray("{broken"));
    const auto next = nextLaunch();
    next->addAutomation(added(), 8);
    wendlow::platform::Defaults& stored = nextDesktop().platform().defaults->standard();
    EXPECT_EQ(stored.dataValue(kKey + ".backup"), QByteArray("older"));
    EXPECT_EQ(stored.dataValue(kKey + ".backup.2"), QByteArray("{broken"));

    // And survives the next launch, which finds a good document and backs up nothing.
    nextDesktop().platform().defaults->flush();
    const auto third = nextLaunch();
    third->addAutomation(added(), 8);
    EXPECT_FALSE(nextDesktop().platform().defaults->standard().contains(kKey + ".backup.3"));
}

// A value another writer replaced after load is no longer the one that did not decode.
TEST_F(StoredValueBackupTest, AValueReplacedSinceLoadIsNotCopied) {
    env().defaults().setValue(kKey, QByteArray("{broken"));
    const auto next = nextLaunch();
    wendlow::platform::Defaults& stored = nextDesktop().platform().defaults->standard();
    EXPECT_TRUE(next->storedValueBackup().isMarked(kKey));
    stored.setValue(kKey, QByteArray("{}"));
    next->addAutomation(added(), 8);
    EXPECT_FALSE(stored.contains(kKey + ".backup"));
    EXPECT_FALSE(next->storedValueBackup().isMarked(kKey));
}

}  // namespace
