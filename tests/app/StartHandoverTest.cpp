/*
 * Runs both programs as real child processes with each help and version option, and checks the
 * exit status, the error output and the printed text. The eight runs share one temporary home, so
 * what they may write stays out of the user's own. Version output must match in full, while help
 * output is checked for its first line and a few parts. In builds with X11 the About section's
 * version is then compared with the same string, less its leading "Wendlow ".
 */
#include "HeadlessAppEnvironment.h"
#include "TestPaths.h"

#include "views/settings/AboutSectionContent.h"
#ifdef WENDLOW_HAVE_X11
#include "platform/x11/X11Services.h"
#endif

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace WENDLOW_UNIT {

// What `--help` and `--version` print, through each program a user may start; neither starts
// the app nor needs a desktop.
TEST(StartHandoverTest, HelpAndVersionNameTheProgramItsCommandsAndItsVersion) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString version = QStringLiteral("Wendlow " WENDLOW_VERSION_STRING "\n");
    for (const char* program : {WENDLOW_APP_BINARY, WENDLOW_FORWARDER_BINARY}) {
        for (const char* option : {"--help", "-h", "--version", "-v"}) {
            QProcess p;
            p.setProcessEnvironment(wendlow::test::headlessAppEnvironment(home.path(), home.filePath("run")));
            p.start(QString::fromUtf8(program), {QString::fromUtf8(option)});
            // False both when the program could not be started and when it is still running after
            // 60 seconds, as it would be if the option had launched the app.
            ASSERT_TRUE(p.waitForFinished(60000)) << program << " " << option;
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            const std::string label = std::string(program) + " " + option + ":\n" + out.toStdString();
            EXPECT_EQ(p.exitCode(), 0) << label;
            EXPECT_EQ(p.readAllStandardError(), QByteArray()) << label;
            // Only "--version" and "-v" contain the letter v, so this parts them from the two help
            // options.
            if (QByteArray(option).contains('v')) {
                EXPECT_EQ(out, version) << label;
                continue;
            }
            EXPECT_TRUE(out.startsWith("Usage: wendlow [options] [urls...]\n")) << label;
            EXPECT_FALSE(out.contains('<')) << label;
            EXPECT_TRUE(out.contains("wendlow://switch?space=2")) << label;
            // Each text ends with a newline, so nothing may follow the arguments on its line.
            for (const char* command : {"wendlow workspace save NAME [ICON]\n", "wendlow workspace list [--compatible]\n",
                                        "wendlow workspace restore ID\n"})
                EXPECT_TRUE(out.contains(command)) << label;
        }
    }
    // The About section names the same version on this desktop.
#ifdef WENDLOW_HAVE_X11
    EXPECT_EQ(wendlow::aboutVersionString(wendlow::platform::x11::X11SystemInfo().appVersion(), {}) + "\n",
              version.mid(QStringLiteral("Wendlow ").size()));
#endif
}

}  // namespace WENDLOW_UNIT
