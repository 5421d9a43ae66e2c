#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace WENDLOW_UNIT {

// The desktop entry that scripts/install-desktop-entry writes makes wendlow:// URLs open the
// program it names, through the openers of a plain window manager's session (no desktop named):
// xdg-open runs the Exec line's first word as written, so the path is quoted only when it
// must be, and then GLib's opener runs it.
TEST(UrlHandlerEntryTest, OpenersOfAPlainSessionRunTheInstalledHandler) {
    const struct {
        const char* folder;  // where the handler lives, under the test's home
        const char* opener;
        const char* execLine;  // after the home's path
    } cases[] = {
        {"bin", "xdg-open", "Exec=%1/bin/handler %u"},
        {"my bin", "gio", "Exec=\"%1/my bin/handler\" %u"},
    };
    for (const auto& c : cases) {
        if (QStandardPaths::findExecutable(c.opener).isEmpty()) GTEST_SKIP() << c.opener << " is not installed";
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.filePath(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString opened = home.filePath("opened");
        {
            QFile handler(folder + "/handler");
            ASSERT_TRUE(handler.open(QIODevice::WriteOnly));
            handler.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + opened.toUtf8() + ".part\" && mv \"" +
                          opened.toUtf8() + ".part\" \"" + opened.toUtf8() + "\"\n");
            handler.close();
            handler.setPermissions(handler.permissions() | QFileDevice::ExeOwner);
        }
        QProcessEnvironment env;
        env.insert("HOME", home.path());
        env.insert("PATH", qEnvironmentVariable("PATH"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_DIRS", home.filePath("none"));
        env.insert("DISPLAY", ":0");  // a session with a display; nothing connects to it

        QProcess install;
        install.setProcessEnvironment(env);
        install.start("bash", {WENDLOW_TESTS_DIR "/../scripts/install-desktop-entry", folder + "/handler"});
        ASSERT_TRUE(install.waitForFinished(60000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        QFile entry(home.filePath("data/applications/wendlow.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(entry.readAll()).split('\n').contains(QString(c.execLine).arg(home.path())))
            << c.folder;

        QProcess open;
        open.setProcessEnvironment(env);
        open.start(c.opener, QString(c.opener) == "gio" ? QStringList{"open", "wendlow://switch?space=2"}
                                                         : QStringList{"wendlow://switch?space=2"});
        ASSERT_TRUE(open.waitForFinished(60000));
        EXPECT_EQ(open.exitCode(), 0) << c.opener << ": " << open.readAllStandardError().toStdString();
        // GLib's opener leaves the handler running; its answer is the file it leaves.
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(opened) && !deadline.hasExpired()) QThread::msleep(10);
        QFile answer(opened);
        ASSERT_TRUE(answer.open(QIODevice::ReadOnly)) << c.opener;
        EXPECT_EQ(answer.readAll(), "wendlow://switch?space=2\n") << c.opener;
    }
}

}  // namespace WENDLOW_UNIT
