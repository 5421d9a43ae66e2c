/*
 * Drives the login item through its whole life as a desktop entry in an autostart folder: written,
 * read back, altered from outside and removed. The status is read from the file each time, so a
 * change made by the session shows without a new object. Everything happens below a temporary
 * folder.
 */
#include "platform/XdgLoginItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using wendlow::platform::LoginItems;
using wendlow::platform::XdgLoginItems;

namespace WENDLOW_UNIT {

class XdgLoginItemsTest : public ::testing::Test {
protected:
    // Nothing creates this folder in advance, so registering has to make it.
    QString autostart() const { return dir.filePath("config/autostart"); }
    // A missing file reads as empty, so the checks on its text fail instead of crashing.
    QByteArray entry() const {
        QFile f(QDir(autostart()).filePath("wendlow.desktop"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole entry, as opening for writing alone truncates the file.
    void writeEntry(const QByteArray& text) {
        QDir().mkpath(autostart());
        QFile f(QDir(autostart()).filePath("wendlow.desktop"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
};

TEST_F(XdgLoginItemsTest, RegisterWritesAnEntryAndUnregisterRemovesIt) {
    XdgLoginItems items(autostart(), "/opt/wendlow/bin/wendlow");
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    QString error;
    ASSERT_TRUE(items.registerApp(&error)) << error.toStdString();
    EXPECT_EQ(items.status(), LoginItems::Status::Enabled);
    EXPECT_TRUE(entry().startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry().contains("\nExec=\"/opt/wendlow/bin/wendlow\"\n"));
    EXPECT_TRUE(entry().contains("\nType=Application\n"));
    // Also catches a temporary file left behind by the write.
    EXPECT_EQ(QDir(autostart()).entryList(QDir::Files), QStringList{"wendlow.desktop"});  // nothing left over

    ASSERT_TRUE(items.registerApp(&error));  // again: same entry, still enabled
    EXPECT_EQ(items.status(), LoginItems::Status::Enabled);
    ASSERT_TRUE(items.unregisterApp(&error));
    EXPECT_EQ(items.status(), LoginItems::Status::NotRegistered);
    EXPECT_TRUE(items.unregisterApp(&error));  // nothing to remove is fine
}

// Enabled needs an Exec in the [Desktop Entry] group that names this executable, and no key that
// switches the entry off. An entry for another path counts as not registered.
TEST_F(XdgLoginItemsTest, StatusFollowsTheEntryAsTheSessionLeftIt) {
    XdgLoginItems items(autostart(), "/usr/bin/wendlow");
    const QByteArray exec = "Exec=\"/usr/bin/wendlow\"\n";
    const struct {
        QByteArray text;
        LoginItems::Status expected;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\n" + exec, LoginItems::Status::Enabled},
        {"[Desktop Entry]\n" + exec + "Hidden=true\n", LoginItems::Status::NotRegistered},
        {"[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n", LoginItems::Status::NotRegistered},
        {"[Desktop Entry]\nExec=\"/old/place/wendlow\"\n", LoginItems::Status::NotRegistered},
        {"[Other]\n" + exec, LoginItems::Status::NotRegistered},
        {"\xff\xfe garbage", LoginItems::Status::NotRegistered},
    };
    for (const auto& c : cases) {
        writeEntry(c.text);
        EXPECT_EQ(items.status(), c.expected) << c.text.constData();
    }
}

TEST_F(XdgLoginItemsTest, ExecutablePathsCannotBreakOutOfTheEntry) {
    // Two layers of escaping add up. A quote becomes \" for the command line, and its backslash is
    // doubled for the file, giving \\". A backslash therefore ends up as four, a percent sign is
    // doubled, and a line break turns into the two characters \n.
    const struct {
        QString path;
        QString exec;
    } cases[] = {
        {"/home/a b/wendlow", R"("/home/a b/wendlow")"},
        {R"(/x/"q"$HOME`id`/w)", R"("/x/\\"q\\"\\$HOME\\`id\\`/w")"},
        {R"(/x\y/100%/w)", R"("/x\\\\y/100%%/w")"},
        {"/x\nHidden=true/w", R"("/x\nHidden=true/w")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgLoginItems::execValue(c.path), c.exec) << c.path.toStdString();
        XdgLoginItems items(autostart(), c.path);
        QString error;
        ASSERT_TRUE(items.registerApp(&error));
        // A raw line break from the last path would make the count eight.
        EXPECT_EQ(entry().count("\n"), 7) << entry().constData();  // one line per key, nothing injected
        // The status has to recognise the escaped path as its own.
        EXPECT_EQ(items.status(), LoginItems::Status::Enabled);
    }
}

TEST_F(XdgLoginItemsTest, FailuresAreReported) {
    // An empty path means the executable is unknown, so there is nothing to register.
    XdgLoginItems unknown(autostart(), QString());
    QString error;
    EXPECT_EQ(unknown.status(), LoginItems::Status::NotFound);
    EXPECT_FALSE(unknown.registerApp(&error));
    EXPECT_FALSE(error.isEmpty());

    // The autostart folder's place is taken by a file.
    QFile blocker(autostart());
    // The parent must exist before the blocking file can be opened.
    QDir().mkpath(dir.filePath("config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgLoginItems blocked(autostart(), "/usr/bin/wendlow");
    // Otherwise the message from the first failure would satisfy the last check.
    error.clear();
    EXPECT_FALSE(blocked.registerApp(&error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
