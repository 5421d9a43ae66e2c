#include "TestXSession.h"

#include "platform/x11/X11FileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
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
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus_.waitForReadyRead(10000));
        address_ = QString::fromLatin1(bus_.readLine().trimmed());
        service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "fm-service"));
        app_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "fm-app"));
        ASSERT_TRUE(service_->isConnected() && app_->isConnected());
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("Wendlow-Time Tracking-2026-12-16.csv"));
    }
    void TearDown() override {
        for (const char* name : {"fm-service", "fm-app"}) QDBusConnection::disconnectFromBus(name);
        bus_.kill();
        bus_.waitForFinished();
    }
    void reveal() {
        platform::x11::revealFile(*app_, file_, [this](const QString& program, const QStringList& arguments) {
            opened_.append(QStringList{program} + arguments);
            return true;
        }, &context_);
    }

    QProcess bus_;
    QString address_;
    std::unique_ptr<QDBusConnection> service_, app_;
    QTemporaryDir dir_;
    QString file_;
    QObject context_;
    QList<QStringList> opened_;
};

TEST_F(X11FileRevealTest, TheFileManagerIsAskedToShowTheExportedFile) {
    FakeFileManager manager;
    manager.bus = service_.get();
    ASSERT_TRUE(service_->registerService("org.freedesktop.FileManager1"));
    ASSERT_TRUE(service_->registerVirtualObject("/org/freedesktop/FileManager1", &manager));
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
