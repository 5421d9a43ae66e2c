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
    EXPECT_EQ(X11Appearance::portalPrefersDark(0), std::nullopt);
    EXPECT_EQ(X11Appearance::portalPrefersDark(1), true);
    EXPECT_EQ(X11Appearance::portalPrefersDark(2), false);
    EXPECT_EQ(X11Appearance::portalPrefersDark(7), std::nullopt);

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
        SCOPED_TRACE(testing::Message() << "GTK_THEME '" << c.theme << "' ini '" << c.ini << "'");
        EXPECT_EQ(X11Appearance::gtkPrefersDark(QString::fromUtf8(c.theme), QByteArray(c.ini)), c.dark);
    }
}

void writeFile(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    ASSERT_TRUE(file.commit());
}

TEST(X11AppearanceTest, ARewrittenGtkSettingsFileTurnsTheSystemAppearance) {
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath("gtk-3.0"));
    const QString file = config.filePath("gtk-3.0/settings.ini");
    writeFile(file, "[Settings]\ngtk-theme-name=Adwaita-dark\n");
    X11Appearance appearance(std::nullopt, file, QString());
    EXPECT_TRUE(appearance.systemIsDark());
    EXPECT_TRUE(appearance.effectiveAppearanceIsDark());

    QSignalSpy changed(&appearance, &platform::Appearance::themeChanged);
    writeFile(file, "[Settings]\ngtk-theme-name=Adwaita\n");  // put in place as a new file
    ASSERT_TRUE(waitUntil([&] { return changed.count() >= 1; }));
    EXPECT_FALSE(appearance.systemIsDark());
    writeFile(file, "[Settings]\ngtk-application-prefer-dark-theme=1\n");  // still watched after the swap
    ASSERT_TRUE(waitUntil([&] { return appearance.systemIsDark(); }));
}

// The desktop portal as far as the app asks it: the colour scheme.
class FakePortal : public QDBusVirtualObject {
public:
    QDBusConnection* bus = nullptr;
    uint scheme = 0;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() != QLatin1String("Read") || message.arguments().size() != 2 ||
            message.arguments()[0] != "org.freedesktop.appearance" || message.arguments()[1] != "color-scheme")
            return false;
        // Read answers a variant holding a variant.
        bus->send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme))))));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

TEST(X11AppearanceTest, ThePortalsColourSchemeWinsOverGtksSettings) {
    if (!TestMessageBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    TestMessageBus bus;
    ASSERT_TRUE(bus.start("portal", "app"));
    ASSERT_TRUE(bus.service().registerService("org.freedesktop.portal.Desktop"));
    FakePortal portal;
    portal.bus = &bus.service();
    portal.scheme = 1;
    ASSERT_TRUE(bus.service().registerVirtualObject("/org/freedesktop/portal/desktop", &portal));
    QTemporaryDir config;
    const QString file = config.filePath("settings.ini");
    writeFile(file, "[Settings]\ngtk-theme-name=Adwaita\n");  // says light; the portal says dark

    X11Appearance appearance(bus.app(), file, QString());
    QSignalSpy changed(&appearance, &platform::Appearance::themeChanged);
    ASSERT_TRUE(waitUntil([&] { return appearance.systemIsDark(); }));
    EXPECT_EQ(changed.count(), 1);

    // The desktop switches to light while the app runs; other settings' changes are passed over.
    auto announce = [&](const QString& group, const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "SettingChanged");
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(bus.service().send(signal));
    };
    announce("org.freedesktop.appearance", "accent-color", 2);
    announce("org.freedesktop.appearance", "color-scheme", 2);
    ASSERT_TRUE(waitUntil([&] { return !appearance.systemIsDark(); }));
    EXPECT_EQ(changed.count(), 2);
    announce("org.freedesktop.appearance", "color-scheme", 1);
    ASSERT_TRUE(waitUntil([&] { return appearance.systemIsDark(); }));

    // Forcing the app's appearance leaves the system's what the portal says.
    appearance.setAppAppearance(platform::AppAppearance::Light);
    EXPECT_FALSE(appearance.effectiveAppearanceIsDark());
    EXPECT_TRUE(appearance.systemIsDark());
}

}  // namespace
}  // namespace wendlow::test
