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
namespace WENDLOW_UNIT {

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
    // The opener records what it was asked and answers with `openerAnswer`.
    void reveal() {
        platform::x11::revealFile(
            bus_.app(), file_,
            [this](const QString& program, const QStringList& arguments, platform::x11::RevealDone done) {
                opened_.append(QStringList{program} + arguments);
                done(openerAnswer.first, openerAnswer.second);
            },
            &context_, [this](bool ok, const QString& error) { answers_.append({ok, error}); });
    }

    TestMessageBus bus_;
    QTemporaryDir dir_;
    QString file_;
    QObject context_;
    QList<QStringList> opened_;
    QPair<bool, QString> openerAnswer{true, {}};
    QList<QPair<bool, QString>> answers_;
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
    EXPECT_EQ(answers_, (QList<QPair<bool, QString>>{{true, {}}}));
}

// Without a file manager the folder is opened; the answer is the opener's, so a folder that
// does not open is never reported as shown.
TEST_F(X11FileRevealTest, WithoutAFileManagerTheFolderIsOpened) {
    const QList<QPair<bool, QString>> openers = {{true, {}}, {false, "xdg-open ended with status 3"}};
    for (const QPair<bool, QString>& opener : openers) {
        SCOPED_TRACE(opener.second.toStdString());
        opened_.clear();
        answers_.clear();
        openerAnswer = opener;
        reveal();
        ASSERT_TRUE(waitUntil([&] { return !answers_.isEmpty(); }, 5000));
        EXPECT_EQ(opened_,
                  QList<QStringList>({{"xdg-open", QUrl::fromLocalFile(dir_.path()).toString(QUrl::FullyEncoded)}}));
        EXPECT_EQ(answers_, (QList<QPair<bool, QString>>{opener}));
    }
}

}  // namespace
}  // namespace wendlow::test
