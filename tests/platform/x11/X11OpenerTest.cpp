#include "TestXSession.h"

#include "platform/x11/X11Opener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The opener's answer comes from the program's end, or from its still running after the
// settle time (xdg-open waits for some handlers until they quit).
TEST(X11Opener, AnswersByTheOpenersEndOrItsStillRunning) {
    // An opener named as xdg-open, whose statuses have documented meanings.
    QTemporaryDir bin;
    const QString xdgOpen = bin.path() + "/xdg-open";
    QFile script(xdgOpen);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"x-www-browser: not found\" >&2\necho \"no method available\" >&2\nexit 3\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
    const struct {
        const char* name;
        QString program;
        QStringList arguments;
        bool ok;
        QString error;  // the reason in words, then what the opener wrote
    } cases[] = {
        {"status 0", "/bin/sh", {"-c", "exit 0"}, true, ""},
        {"says why", "/bin/sh", {"-c", "echo 'no method available' >&2; exit 3"}, false,
         "sh ended with status 3\nno method available"},
        {"xdg-open's status named", xdgOpen, {}, false,
         "no app here opens it\nx-www-browser: not found\nno method available"},
        {"silent failure", "/bin/sh", {"-c", "exit 4"}, false, "sh ended with status 4"},
        {"handler in the foreground", "/bin/sh", {"-c", "sleep 5"}, true, ""},
        {"missing opener", "/nonexistent/xdg-open", {}, false, "xdg-open is not installed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject context;
        std::optional<QPair<bool, QString>> answer;
        QElapsedTimer waited;
        waited.start();
        platform::x11::runOpener(c.program, c.arguments, &context, 300ms,
                                 [&](bool ok, const QString& error) { answer = QPair<bool, QString>{ok, error}; });
        EXPECT_FALSE(answer) << "never answered inside the call";
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 4000));
        EXPECT_EQ(answer->first, c.ok);
        if (c.error.isEmpty()) EXPECT_TRUE(answer->second.isEmpty()) << answer->second.toStdString();
        else if (c.error.endsWith('\n')) EXPECT_TRUE(answer->second.startsWith(c.error)) << answer->second.toStdString();
        else EXPECT_EQ(answer->second, c.error);
        EXPECT_LT(waited.elapsed(), 4000) << "a handler still running is not waited for";
    }
}

// A program the opener starts keeps the opener's error output after the opener has ended; a
// warning it writes then must not kill it.
TEST(X11Opener, AProgramItStartedOutlivesItAndMayStillWarn) {
    QTemporaryDir home;
    const QString marker = home.path() + "/alive";
    QObject context;
    std::optional<bool> opened;
    platform::x11::runOpener(
        "/bin/sh", {"-c", "(sleep 0.3; echo 'a late warning' >&2; echo alive > \"$0\") & exit 0", marker}, &context,
        2000ms, [&](bool ok, const QString&) { opened = ok; });
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(marker).exists(); }, 5000)) << "the started program died of its warning";
    EXPECT_EQ(opened, std::optional<bool>(true));
}

}  // namespace
}  // namespace wendlow::test
