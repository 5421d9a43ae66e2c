/*
 * Runs the quick actions through the shared AutomationRunner against fake command-line tools, and
 * checks both the calls made and the values left behind. SetUp installs the tools, lets
 * CommandDesktopSettings probe for them and lends it to the test platform. The state folder joins
 * the two sides: set() seeds a value, the tools read or change it and log their calls, and value()
 * and run() read the results back. Entering and leaving go through the same runner, which is how
 * an exit can put back what the matching entry found.
 */
#include "TestXSession.h"

#include "platform/DesktopSettings.h"
#include "platform/x11/X11Services.h"
#include "services/automations/AutomationRunner.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// `gsettings` and `wpctl` as far as the quick actions use them, one script under both names
// on the PATH: each call is written to "calls", each value kept in a file of its own and
// printed back the way the real tools print it.
const char* const kFakeTool = R"sh(#!/bin/sh
state="$(dirname "$0")/state"
tool="$(basename "$0")"
echo "$tool $*" >> "$state/calls"
case "$tool $1" in
"wpctl get-volume") if [ "$(cat "$state/mute")" = 1 ]; then echo "Volume: 0.40 [MUTED]"; else echo "Volume: 0.40"; fi ;;
"wpctl set-mute") echo "$3" > "$state/mute" ;;
"gsettings writable") echo true ;;
"gsettings get") cat "$state/$3" ;;
"gsettings set") case "$4" in true|false|\'*) echo "$4" ;; *) echo "'$4'" ;; esac > "$state/$3" ;;
*) exit 1 ;;
esac
)sh";

// The quick actions run on the desktop's own tools: whatever a setting was at, leaving puts
// back exactly that, and an action changes nothing it did not set.
class X11DesktopSettingsTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        ASSERT_TRUE(tools_.isValid());
        // The script finds this folder beside itself and redirects into it, which fails if the
        // folder is missing.
        ASSERT_TRUE(QDir(tools_.path()).mkpath("state"));
        for (const char* name : {"gsettings", "wpctl"}) {
            QFile tool(tools_.filePath(name));
            ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
            tool.write(kFakeTool);
            // Closing flushes the script and ends the write; Linux refuses to run a file that is
            // still open for writing.
            tool.close();
            tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        }
        savedPath_ = qgetenv("PATH");
        // Put in front, so the fakes win over real tools of the same name. The old entries stay
        // because the script itself needs cat, dirname and basename.
        qputenv("PATH", tools_.path().toUtf8() + ":" + savedPath_);
        settings_ = std::make_unique<platform::CommandDesktopSettings>(&processes_);
        bool probed = false;
        // The lookup searches the tools folder alone, so a gsettings or wpctl installed on the
        // machine is not picked up; an empty path means not found. The callback writes to a local
        // by reference, so SetUp has to wait for it before returning.
        settings_->probe([this](const QString& program) { return QFile::exists(tools_.filePath(program)) ? tools_.filePath(program) : QString(); },
                         [&probed] { probed = true; });
        ASSERT_TRUE(waitUntil([&] { return probed; }));
        env().platform().desktopSettings = settings_.get();
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        // The platform holds a bare pointer to settings_, which is destroyed with the fixture, so
        // the pointer is cleared first.
        env().platform().desktopSettings = nullptr;
        WendlowTest::TearDown();
    }
    // Writes the state file directly and not through a tool, so seeding leaves no entry in the
    // call log. The newline matches what the script's echo writes; value() trims it.
    void set(const QString& key, const QByteArray& value) {
        QFile f(tools_.filePath("state/" + key));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(value + "\n");
    }
    // A missing file reads as empty, which is how run() sees that no tool was called.
    QByteArray value(const QString& key) {
        QFile f(tools_.filePath("state/" + key));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    }
    // The calls one run of the action made, once it has finished.
    QStringList run(const QString& name, AutomationTrigger trigger) {
        // Dropping the old log limits the result to this run's calls.
        QFile::remove(tools_.filePath("state/calls"));
        AutomationRunner& runner = AutomationRunner::shared();
        // The name has to match a quick action exactly: with no match nothing is executed and the
        // list comes back empty.
        for (const AutomationRunner::QuickAction& q : AutomationRunner::quickActions())
            if (q.name == name) runner.execute(AutomationRunner::automation(q, trigger));
        env().runPending();
        // An action goes on through tool processes, so pending work is run on each look until the
        // runner counts nothing as running.
        EXPECT_TRUE(waitUntil([&] {
            env().runPending();
            return runner.runningCount() == 0;
        })) << name.toStdString();
        const QByteArray calls = value("calls");
        // Splitting an empty string would give a list with one empty entry, not the empty list
        // that stands for no calls.
        return calls.isEmpty() ? QStringList() : QString::fromUtf8(calls).split('\n');
    }

    QTemporaryDir tools_;
    platform::x11::X11Processes processes_;
    // Declared after processes_, whose address it is given, so that it is destroyed first.
    std::unique_ptr<platform::CommandDesktopSettings> settings_;
    QByteArray savedPath_;
};

TEST_F(X11DesktopSettingsTest, EachQuickActionPutsBackWhatItFound) {
    const QString scheme = "org.gnome.desktop.interface color-scheme";
    const QString banners = "org.gnome.desktop.notifications show-banners";
    const QString night = "org.gnome.settings-daemon.plugins.color night-light-enabled";
    const struct {
        const char* action;
        const char* key;      // the file the value is kept in
        QString get;          // the call that reads it
        QString setPrefix;    // the call that sets it, before the value
        // Kept as gsettings prints it, with quotes round strings. Entering writes the bare
        // prefer-dark, which the script stores quoted; leaving writes back the text that was read,
        // quotes included. For mute, 0 and 1 are the script's own state, which the action sees as
        // a missing or present [MUTED].
        QByteArray before;    // the value on entering
        QByteArray during;    // the value while the Space is shown
        QString enterSet;     // what entering writes; empty: nothing
        QString exitSet;      // what leaving writes; empty: nothing
    } cases[] = {
        {"Dark Mode", "color-scheme", "gsettings get " + scheme, "gsettings set " + scheme + " ", "'prefer-light'",
         "'prefer-dark'", "prefer-dark", "'prefer-light'"},
        {"Dark Mode", "color-scheme", "gsettings get " + scheme, "gsettings set " + scheme + " ", "'default'",
         "'prefer-dark'", "prefer-dark", "'default'"},
        {"Dark Mode", "color-scheme", "gsettings get " + scheme, "gsettings set " + scheme + " ", "'prefer-dark'",
         "'prefer-dark'", "", ""},
        {"Light Mode", "color-scheme", "gsettings get " + scheme, "gsettings set " + scheme + " ", "'prefer-dark'",
         "'default'", "default", "'prefer-dark'"},
        {"Light Mode", "color-scheme", "gsettings get " + scheme, "gsettings set " + scheme + " ", "'prefer-light'",
         "'prefer-light'", "", ""},
        {"Focus Mode", "show-banners", "gsettings get " + banners, "gsettings set " + banners + " ", "true", "false",
         "false", "true"},
        {"Focus Mode", "show-banners", "gsettings get " + banners, "gsettings set " + banners + " ", "false", "false",
         "", ""},
        {"Night Shift", "night-light-enabled", "gsettings get " + night, "gsettings set " + night + " ", "false", "true",
         "true", "false"},
        {"Night Shift", "night-light-enabled", "gsettings get " + night, "gsettings set " + night + " ", "true", "true",
         "", ""},
        {"Mute", "mute", "wpctl get-volume @DEFAULT_AUDIO_SINK@", "wpctl set-mute @DEFAULT_AUDIO_SINK@ ", "0", "1", "1", "0"},
        {"Mute", "mute", "wpctl get-volume @DEFAULT_AUDIO_SINK@", "wpctl set-mute @DEFAULT_AUDIO_SINK@ ", "1", "1", "", ""},
        {"Unmute", "mute", "wpctl get-volume @DEFAULT_AUDIO_SINK@", "wpctl set-mute @DEFAULT_AUDIO_SINK@ ", "1", "0", "0", "1"},
        {"Unmute", "mute", "wpctl get-volume @DEFAULT_AUDIO_SINK@", "wpctl set-mute @DEFAULT_AUDIO_SINK@ ", "0", "0", "", ""},
    };
    const QStringList keys{"color-scheme", "show-banners", "night-light-enabled", "mute"};
    // 'unrelated' is a value that no action writes, so a stray write to another key shows up. Mute
    // has to be a number, as the script compares it with 1.
    for (const QString& key : keys) set(key, key == "mute" ? "0" : "'unrelated'");
    for (const auto& c : cases) {
        const std::string label = std::string(c.action) + " from " + c.before.toStdString();
        set(c.key, c.before);
        // Taken before the action runs, to be compared with the other keys after entering.
        QList<QByteArray> all;
        for (const QString& key : keys) all << value(key);
        // Without an earlier entry there is nothing to put back, so leaving makes no call at all,
        // not even a read.
        EXPECT_TRUE(run(c.action, AutomationTrigger::onExit).isEmpty()) << label << ": never entered";
        // Dark Mode from 'default' reads, then sets prefer-dark; from 'prefer-dark' it only reads.
        // The read has to come first, or the value to restore would already be overwritten.
        QStringList entered{c.get};
        if (!c.enterSet.isEmpty()) entered << c.setPrefix + c.enterSet;
        EXPECT_EQ(run(c.action, AutomationTrigger::onEnter), entered) << label;
        EXPECT_EQ(value(c.key), c.during) << label;
        for (int i = 0; i < keys.size(); ++i) {
            if (keys[i] == c.key) continue;
            EXPECT_EQ(value(keys[i]), all[i]) << label << ": " << keys[i].toStdString();
        }
        // Leaving sets the remembered value without reading again, and does nothing if entering
        // changed nothing: Mute from 0 expects the single call ending in 0, Mute from 1 expects
        // none.
        EXPECT_EQ(run(c.action, AutomationTrigger::onExit),
                  c.exitSet.isEmpty() ? QStringList() : QStringList{c.setPrefix + c.exitSet})
            << label;
        EXPECT_EQ(value(c.key), c.before) << label;
        // The remembered value is used up by the first exit, so a second one cannot overwrite what
        // has been set since.
        EXPECT_TRUE(run(c.action, AutomationTrigger::onExit).isEmpty()) << label << ": put back once";
    }
    // The log names the quick action itself and its restore; it must not show up as a plain script
    // run.
    EXPECT_TRUE(env().logContains("Executing: Dark Mode - Enable Dark Mode (restore on exit)"));
    EXPECT_FALSE(env().logContains("Executing: Run Script"));
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
