// The X server ending under the running app, on an X session of the test's own: the app ends
// as it does for SIGTERM, with what was typed into a note a moment before stored.

#include "X11AppEnvironment.h"
#include "X11GuiTest.h"
#include "TestPaths.h"

#include "support/StoredNotes.h"

#include <QDir>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11LostDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        session_ = TestXSession::start(&error);
        if (!session_) GTEST_SKIP() << error.toStdString();
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(home_.isValid() && runtime_.isValid());
    }
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(5000);
        }
        session_.reset();
    }
    QByteArray log() const {
        QFile f(home_.path() + "/state/Wendlow/wendlow.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // xdotool's output on the session.
    QString xdotool(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(session_->environment());
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Waits, looking again at least every 20 ms: the app is another process, and this one has
    // no connection to the session that would wake it.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000) {
        QTimer tick;
        tick.start(20);
        return waitUntil(condition, timeoutMs);
    }
    bool appIsActive() const { return xdotool({"getactivewindow", "getwindowpid"}) == QString::number(app_.processId()); }
    QStringList storedNoteTexts() const { return test::storedNoteTexts(home_.path() + "/data/Wendlow/records.sqlite"); }

    std::unique_ptr<TestXSession> session_;
    QTemporaryDir home_, runtime_;
    QProcess app_;
};

TEST_F(X11LostDisplayTest, TheXServerEndingKeepsWhatWasJustTypedIntoANote) {
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/config/Wendlow"));
    QFile settings(home_.path() + "/config/Wendlow/com.corvalen.wendlow.json");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                       "dragToSwitchTipShown": {"t": "bool", "v": true}})");
    settings.close();
    app_.setProcessEnvironment(x11AppEnvironment(session_->display(), home_.path(), runtime_.path()));
    app_.setProcessChannelMode(QProcess::MergedChannels);
    app_.start(WENDLOW_APP_BINARY, {});
    ASSERT_TRUE(app_.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return log().contains("Registered hotkey"); }, kAppStartBoundMs)) << log().toStdString();

    // The note, with the keyboard, and words in it the app has stored.
    for (int attempt = 0; attempt < 5 && !appIsActive(); ++attempt) {
        session_->run("xdotool", {"key", "ctrl+alt+n"});
        waitFor([&] { return appIsActive(); }, 2000);
    }
    ASSERT_TRUE(appIsActive()) << log().toStdString();
    session_->run("xdotool", {"type", "--delay", "20", "first words"});
    ASSERT_TRUE(waitFor([&] { return storedNoteTexts().contains("first words"); })) << log().toStdString();

    // More, typed on until the server ends: none of it waited out the note's pause before a save.
    session_->run("xdotool", {"type", "--delay", "40", " and the last ones"});
    session_->killServer();

    ASSERT_TRUE(app_.waitForFinished(10000)) << "the app kept running without its display";
    EXPECT_TRUE(log().contains("[App] The display is gone; shutting down")) << log().toStdString();
    EXPECT_TRUE(log().contains("Shutdown complete")) << log().toStdString();
    QString kept;
    for (const QString& text : storedNoteTexts())
        if (text.startsWith("first words")) kept = text;
    EXPECT_GT(kept.size(), QString("first words").size()) << "kept: " << kept.toStdString();
    EXPECT_TRUE(QString("first words and the last ones").startsWith(kept)) << kept.toStdString();
}

}  // namespace
}  // namespace wendlow::test
