/*
 * Checks how X11Appearance works out whether the desktop is dark, first through its two static
 * readers and then on live objects. The live tests feed it a GTK settings file, a fake portal on a
 * test message bus, or both. PortalOnBus starts the bus and registers FakePortal on it; the test
 * then writes the settings file, builds the appearance and waits with waitUntil, as file changes
 * and portal answers arrive some time after their cause. Settings files are written before the
 * appearance is built, so that it has a known answer to turn away from.
 */
#include "TestMessageBus.h"
#include "TestXSession.h"

#include "platform/x11/X11Services.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::x11::X11Appearance;

TEST(X11AppearanceTest, TheDesktopsPreferenceIsReadFromThePortalValueAndGtksSettings) {
    // 1 is dark and 2 is light; 0 and a number outside the known ones, such as 7, give no
    // preference. That has to stay apart from light, or a portal without an opinion would look
    // like one asking for light.
    EXPECT_EQ(X11Appearance::portalPrefersDark(0), std::nullopt);
    EXPECT_EQ(X11Appearance::portalPrefersDark(1), true);
    EXPECT_EQ(X11Appearance::portalPrefersDark(2), false);
    EXPECT_EQ(X11Appearance::portalPrefersDark(7), std::nullopt);

    // A theme argument that is not blank decides alone: "Adwaita:dark" beats a light name in the
    // file, and "Adwaita" beats a prefer-dark flag of 1. A blank one ("  ") counts as unset, so
    // Yaru-dark in the file decides. In the file only [Settings] counts, comment lines are
    // skipped, and spaces or quotes round a value are accepted. The flag can turn a light theme
    // name dark, and a flag of "maybe" is no answer at all.
    const struct {
        const char* theme;
        const char* ini;
        std::optional<bool> dark;
    } cases[] = {
        {"", "", std::nullopt},
        {"", "[Settings]\ngtk-theme-name=Adwaita\n", false},
        {"", "[Settings]\ngtk-theme-name=Arc-Dark\n", true},
        {"", "[Settings]\ngtk-theme-name = \"Adwaita\"\ngtk-application-prefer-dark-theme = true\n", true},
        {"", "[Settings]\ngtk-application-prefer-dark-theme=1\n", true},
        {"", "[Settings]\ngtk-application-prefer-dark-theme=0\n", false},
        {"", "[Settings]\n# gtk-application-prefer-dark-theme=1\n", std::nullopt},
        {"", "[Other]\ngtk-application-prefer-dark-theme=1\n", std::nullopt},
        {"", "[Settings]\ngtk-application-prefer-dark-theme=maybe\n", std::nullopt},
        {"Adwaita:dark", "[Settings]\ngtk-theme-name=Adwaita\n", true},
        {"Adwaita", "[Settings]\ngtk-application-prefer-dark-theme=1\n", false},
        {"  ", "[Settings]\ngtk-theme-name=Yaru-dark\n", true},
    };
    for (const auto& c : cases) {
        // The cases have no names, so a failure is told apart by its two inputs.
        SCOPED_TRACE(testing::Message() << "GTK_THEME '" << c.theme << "' ini '" << c.ini << "'");
        EXPECT_EQ(X11Appearance::gtkPrefersDark(QString::fromUtf8(c.theme), QByteArray(c.ini)), c.dark);
    }
}

// QSaveFile writes a temporary file and renames it over the path on commit, so a watcher sees the
// file replaced and never half written. The assertions need a void function, and a failed one
// leaves only this helper: the calling test goes on.
void writeFile(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    ASSERT_TRUE(file.commit());
}

TEST(X11AppearanceTest, ARewrittenGtkSettingsFileTurnsTheSystemAppearance) {
    QTemporaryDir config;
    // QSaveFile does not create missing folders, so this one has to be there before the first
    // write.
    ASSERT_TRUE(QDir(config.path()).mkpath("gtk-3.0"));
    const QString file = config.filePath("gtk-3.0/settings.ini");
    writeFile(file, "[Settings]\ngtk-theme-name=Adwaita-dark\n");
    // With no bus given, the settings file is the source under test, and its dark theme name is
    // the starting answer.
    X11Appearance appearance(std::nullopt, file, QString());
    EXPECT_TRUE(appearance.systemIsDark());
    EXPECT_TRUE(appearance.effectiveAppearanceIsDark());

    QSignalSpy changed(&appearance, &platform::Appearance::themeChanged);
    writeFile(file, "[Settings]\ngtk-theme-name=Adwaita\n");  // put in place as a new file
    ASSERT_TRUE(waitUntil([&] { return changed.count() >= 1; }));
    EXPECT_FALSE(appearance.systemIsDark());
    writeFile(file, "[Settings]\ngtk-application-prefer-dark-theme=1\n");  // still watched after the swap
    // This waits for the value itself: the signal count is at least 1 from the first rewrite, so
    // waiting on it would end at once.
    ASSERT_TRUE(waitUntil([&] { return appearance.systemIsDark(); }));
}

// The desktop portal as far as the app asks it: the colour scheme.
class FakePortal : public QDBusVirtualObject {
public:
    // Not owned. PortalOnBus::start sets it before registering the portal, and handleMessage uses
    // it without a null check.
    QDBusConnection* bus = nullptr;
    uint scheme = 0;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        // The size is tested before the arguments are indexed, so a call with fewer than two
        // cannot read past the list. Returning false tells QtDBus that the call was not handled
        // here, and the caller gets an error reply.
        if (message.member() != QLatin1String("Read") || message.arguments().size() != 2 ||
            message.arguments()[0] != "org.freedesktop.appearance" || message.arguments()[1] != "color-scheme")
            return false;
        // Read answers a variant holding a variant.
        bus->send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme))))));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// A bus with the portal on it answering `scheme`, and a GTK settings file of its own.
struct PortalOnBus {
    // Members are destroyed in reverse order, so the portal goes while the bus it points to still
    // exists.
    TestMessageBus bus;
    FakePortal portal;
    QTemporaryDir config;
    // Built from config's path, so config has to stay declared above it.
    QString file = config.filePath("settings.ini");
    // The portal gets its connection and its answer before it is registered, because a call can
    // reach it from then on. The result is false if the bus does not start or if the name or the
    // path is refused.
    bool start(uint scheme) {
        if (!bus.start("portal", "app")) return false;
        portal.bus = &bus.service();
        portal.scheme = scheme;
        return bus.service().registerService("org.freedesktop.portal.Desktop") &&
               bus.service().registerVirtualObject("/org/freedesktop/portal/desktop", &portal);
    }
};

TEST(X11AppearanceTest, ThePortalsColourSchemeWinsOverGtksSettings) {
    if (!TestMessageBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    PortalOnBus on;
    ASSERT_TRUE(on.start(1));
    TestMessageBus& bus = on.bus;
    const QString& file = on.file;
    writeFile(file, "[Settings]\ngtk-theme-name=Adwaita\n");  // says light; the portal says dark

    X11Appearance appearance(bus.app(), file, QString());
    QSignalSpy changed(&appearance, &platform::Appearance::themeChanged);
    ASSERT_TRUE(waitUntil([&] { return appearance.systemIsDark(); }));
    // The spy is attached after construction, so this one signal is the turn from the file's light
    // to the portal's dark.
    EXPECT_EQ(changed.count(), 1);

    // The desktop switches to light while the app runs; other settings' changes are passed over.
    auto announce = [&](const QString& group, const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        // The signal carries its value in a single variant, while the reply to Read wraps it in
        // two; the appearance has to unwrap both forms.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(bus.service().send(signal));
    };
    announce("org.freedesktop.appearance", "accent-color", 2);
    announce("org.freedesktop.appearance", "color-scheme", 2);
    ASSERT_TRUE(waitUntil([&] { return !appearance.systemIsDark(); }));
    // One signal for each real turn: dark at the start, then light.
    EXPECT_EQ(changed.count(), 2);
    announce("org.freedesktop.appearance", "color-scheme", 1);
    ASSERT_TRUE(waitUntil([&] { return appearance.systemIsDark(); }));

    // Forcing the app's appearance leaves the system's what the portal says.
    appearance.setAppAppearance(platform::AppAppearance::Light);
    EXPECT_FALSE(appearance.effectiveAppearanceIsDark());
    EXPECT_TRUE(appearance.systemIsDark());
}

// The start does not wait for the bus: the appearance answers from GTK's settings until the
// portal is followed, then the portal's answer turns it, announced once.
TEST(X11AppearanceTest, ThePortalFollowedAfterTheStartTurnsTheAppearanceOnce) {
    if (!TestMessageBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    PortalOnBus on;
    ASSERT_TRUE(on.start(1));
    TestMessageBus& bus = on.bus;
    const QString& file = on.file;
    writeFile(file, "[Settings]\ngtk-theme-name=Adwaita\n");

    X11Appearance appearance(std::nullopt, file, QString());
    QSignalSpy changed(&appearance, &platform::Appearance::themeChanged);
    EXPECT_FALSE(appearance.systemIsDark());
    // The portal answers 1, dark, against the file's light Adwaita. With both sources agreeing,
    // nothing would show that the portal had taken over.
    appearance.followPortal(bus.app());
    ASSERT_TRUE(waitUntil([&] { return appearance.systemIsDark(); }));
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace wendlow::test
