#include "TestMessageBus.h"
#include "TestXSession.h"

#include "platform/x11/X11FileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace {

// A file manager as far as the reveal asks it: records what ShowItems was given.
class FakeFileManager : public QDBusVirtualObject {
public:
    QDBusConnection* bus = nullptr;
    QList<QStringList> shown;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1") ||
            message.member() != QLatin1String("ShowItems"))
            return false;
        shown.append(message.arguments().value(0).toStringList());
        bus->send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// Each test has its own message bus; the service side registers only where a test asks.
class X11FileRevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestMessageBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus_.start("fm-service", "fm-app"));
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("Wendlow-Time Tracking-2026-12-16.csv"));
    }
    void reveal() {
        platform::x11::revealFile(bus_.app(), file_, [this](const QString& program, const QStringList& arguments) {
            opened_.append(QStringList{program} + arguments);
            return true;
        }, &context_);
    }

    TestMessageBus bus_;
    QTemporaryDir dir_;
    QString file_;
    QObject context_;
    QList<QStringList> opened_;
};

TEST_F(X11FileRevealTest, TheFileManagerIsAskedToShowTheExportedFile) {
    FakeFileManager manager;
    manager.bus = &bus_.service();
    ASSERT_TRUE(bus_.service().registerService("org.freedesktop.FileManager1"));
    ASSERT_TRUE(bus_.service().registerVirtualObject("/org/freedesktop/FileManager1", &manager));
    reveal();
    ASSERT_TRUE(waitUntil([&] { return !manager.shown.isEmpty(); }, 5000));
    EXPECT_EQ(manager.shown, QList<QStringList>({{QUrl::fromLocalFile(file_).toString(QUrl::FullyEncoded)}}));
    waitUntil([] { return false; }, 100);  // a failed call would open the folder by now
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(X11FileRevealTest, WithoutAFileManagerTheFolderIsOpened) {
    reveal();
    ASSERT_TRUE(waitUntil([&] { return !opened_.isEmpty(); }, 5000));
    EXPECT_EQ(opened_, QList<QStringList>({{"xdg-open", QUrl::fromLocalFile(dir_.path()).toString(QUrl::FullyEncoded)}}));
}

}  // namespace
}  // namespace wendlow::test
