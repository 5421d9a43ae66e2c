/*
 * Checks that a saved file is either replaced whole or left as it was, first for AtomicFileWriter
 * itself and then for the stores and exports that save files. Failures are forced with a file-size
 * limit in place of a full disk, and are judged by the file's bytes and by the folder's entries
 * before and after. The last test is about temporaries left by killed writers, which are cleared
 * when their store is next opened, provided they are old and unlocked.
 */
#include "platform/AtomicFileWriter.h"

#include "platform/FileDefaults.h"
#include "platform/XdgLoginItems.h"
#include "services/integration/SettingsManagerExport.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wendlow;
using platform::AtomicFileWriter;

namespace WENDLOW_UNIT {

// A missing file gives a marker and not empty bytes, so a file that vanished is not taken for an
// empty one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening for writing empties an existing file, and the bytes are flushed when f is destroyed on
// return. A failed ASSERT leaves only this helper; the calling test goes on.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hidden and system entries are included so that a leftover shows up whatever its name or kind.
// The list is sorted by name, so two listings can be compared directly.
QStringList entries(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden); }

class AtomicFileWriterTest : public test::WendlowTest {
protected:
    QString home() { return env().home(); }
};

TEST_F(AtomicFileWriterTest, ReplacesTheWholeFileKeepingItsModeAndLinks) {
    const QString target = home() + "/data/real.json";
    const QString link = home() + "/data/link.json";
    put(target, "old");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    ASSERT_TRUE(QFile::link(target, link));

    QString error;
    // The new file has to be renamed over the link's target; renamed over the path as given, it
    // would take the place of the link.
    ASSERT_TRUE(AtomicFileWriter::write(link, "new through the link", &error)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(target), "new through the link");
    struct stat info {};
    ::stat(QFile::encodeName(target).constData(), &info);
    // The mask drops the file type and keeps the permission and special bits. 0640 is not what a
    // new file gets under the usual umask of 022, so a mode that was not carried over would show.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Where other users can plant links, the link itself is replaced and its target kept.
    AtomicFileWriter::Options replace;
    replace.links = AtomicFileWriter::Links::Replace;
    replace.mode = 0644u;
    ASSERT_TRUE(AtomicFileWriter::write(link, "own file", replace, &error));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(link), "own file");
    EXPECT_EQ(bytesOf(target), "new through the link");
    // Both writes went through a temporary in this folder, and neither may leave it behind.
    EXPECT_EQ(entries(home() + "/data"), (QStringList{"link.json", "real.json"}));

    // A missing folder is an error that names the file, unless the options ask for the folder to
    // be made.
    EXPECT_FALSE(AtomicFileWriter::write(home() + "/absent/x.json", "x", &error));
    EXPECT_TRUE(error.contains("absent/x.json"));
    EXPECT_TRUE(AtomicFileWriter::write(home() + "/absent/x.json", "x", AtomicFileWriter::Options::inNewFolder()));
}

// Every file the app writes, written under a file-size limit: the write reports the failure
// and the earlier file stays byte for byte, with no temporary file left beside it.
TEST_F(AtomicFileWriterTest, EveryWriterReportsAFullDiskAndKeepsTheOldFile) {
    // Eight times the 64 KiB limit used with it, so the write fails after much has already gone
    // out.
    const QByteArray large(512 * 1024, 'x');
    const QString defaultsFile = home() + "/prefs/domain.json";
    const QString loginFolder = home() + "/autostart";
    const QString exportFile = home() + "/Documents/Wendlow_Settings.json";

    // One way in which the app saves a file. `old` is put at `path` before each round and must
    // differ from what `write` produces; `write` returns whether success was reported.
    struct Writer {
        const char* name;
        QString path;
        QByteArray old;
        std::function<bool(const QByteArray& payload)> write;
        bool sized;  // whether the payload decides how much is written
    };
    const Writer writers[] = {
        {"helper", home() + "/plain.bin", "old plain bytes",
         [&](const QByteArray& payload) { return AtomicFileWriter::write(home() + "/plain.bin", payload); }, true},
        {"defaults", defaultsFile, platform::FileDefaults::encode({{"kept", QStringLiteral("value")}}),
         [&](const QByteArray& payload) {
             // Made anew on each call, so it loads the old file that was just put back and not the
             // values of the round before.
             platform::FileDefaults d(defaultsFile);
             return d.setValue("new", QString::fromLatin1(payload));
         },
         true},
        {"login item", loginFolder + "/wendlow.desktop", "[Desktop Entry]\nExec=old\n",
         [&](const QByteArray&) { return platform::XdgLoginItems(loginFolder, "/usr/bin/wendlow").registerApp(nullptr); },
         false},
        {"settings export", exportFile, "{\"old\": true}",
         [&](const QByteArray& payload) {
             SettingsManager& s = SettingsManager::shared();
             // The payload becomes a space's name, which makes the exported file grow with it.
             s.setSpaceNames({{"uuid:A", QString::fromLatin1(payload)}});
             desktop().filePanels.scriptAnswers({exportFile});
             // Starts as true, so a callback that is not called counts as a success and fails the
             // check under the limit. The callback must run before exportSettings returns, as it
             // writes to this local.
             bool written = true;
             SettingsManagerExport::shared().exportSettings([&](bool ok) { written = ok; });
             return written;
         },
         true},
        {"layouts", WindowTilingManager::shared().layoutStore().folder() + "/layouts-v2.json", "[]",
         [&](const QByteArray& payload) {
             QList<WindowGridLayout> layouts;
             // One layout for every 100 bytes, plus one: the 29-byte payload gives 1 layout, the
             // 512 KiB one gives 5243.
             for (int i = 0; i < 1 + payload.size() / 100; ++i)
                 layouts.append({QStringLiteral("custom-%1").arg(i), "Layout", {{0, 0, 1, 1}}, {}, std::nullopt});
             return WindowTilingManager::shared().layoutStore().saveLayouts(layouts, nullptr);
         },
         true},
        {"state file", WendlowState::shared().statePath(), "[]",
         [&](const QByteArray&) {
             WendlowState::shared().writeStateJSON();
             // The outcome of writeStateJSON is taken from the log.
             return !env().logContains("[WendlowState] Failed to write state");
         },
         false},
    };
    const struct {
        const char* name;
        long long limit;
        QByteArray payload;
    } sizes[] = {{"small", 2, "a few bytes more than allowed"}, {"large", 64 * 1024, large}};

    for (const Writer& w : writers) {
        for (const auto& size : sizes) {
            // These writers ignore the payload, so their file may well fit into 64 KiB; only the
            // round with the 2-byte limit is sure to fail.
            if (!w.sized && size.payload.size() > 100) continue;
            SCOPED_TRACE(std::string(w.name) + ", " + size.name);
            // The successful write at the end of the previous round replaced the file, so the old
            // bytes are put back.
            put(w.path, w.old);
            const QStringList before = entries(QFileInfo(w.path).absolutePath());
            EXPECT_EQ(test::runWithFileSizeLimit(size.limit, [&] { return w.write(size.payload); }), false);
            EXPECT_EQ(bytesOf(w.path), w.old);
            EXPECT_EQ(entries(QFileInfo(w.path).absolutePath()), before);
            // Without the limit the same writer succeeds, so the failure above was the limit's.
            EXPECT_TRUE(w.write(size.payload));
            // Shows that the writer does write to this path; with a wrong path, the check for
            // unchanged bytes would pass for nothing.
            EXPECT_NE(bytesOf(w.path), w.old);
        }
    }
}

// What writes killed before their rename left beside a store goes at its start: only files
// named as the writer names them, regular, unchanged for a while and not held by a writer.
TEST_F(AtomicFileWriterTest, AStoreRemovesOnlyItsOwnStaleTemporariesAtStart) {
    const QString folder = home() + "/prefs";
    const QString store = folder + "/domain.json";
    put(store, platform::FileDefaults::encode({{"kept", true}}));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // In the removed names, six letters or digits follow the marker. The kept ones each fail in
    // some way: "short" has five, "a-b_c3" has six characters but not only letters and digits, one
    // has more text after the six, two lack the marker and one belongs to another store. The
    // young, held and link names are well formed and are kept for what the file is.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        bool removed;
    } cases[] = {
        {"domain.json.wendlow-tmp-a1B2c3", [&](const QString& p) { put(p, "{\"half"); }, true},
        {"domain.json.wendlow-tmp-empty0", [&](const QString& p) { put(p, ""); }, true},
        {"domain.json.wendlow-tmp-young1", [&](const QString& p) { put(p, "x"); }, false},
        {"domain.json.wendlow-tmp-held01", [&](const QString& p) { put(p, "x"); }, false},
        {"domain.json.wendlow-tmp-short", [&](const QString& p) { put(p, "x"); }, false},
        {"domain.json.wendlow-tmp-a1B2c3.json", [&](const QString& p) { put(p, "x"); }, false},
        {"domain.json.wendlow-tmp-a-b_c3", [&](const QString& p) { put(p, "x"); }, false},
        {"domain.json.backup", [&](const QString& p) { put(p, "x"); }, false},
        {"domain.json.abcdef", [&](const QString& p) { put(p, "x"); }, false},
        {"other.json.wendlow-tmp-a1B2c3", [&](const QString& p) { put(p, "x"); }, false},
        {"domain.json.wendlow-tmp-link01", [&](const QString& p) { QFile::link(home() + "/elsewhere", p); }, false},
    };
    put(home() + "/elsewhere", "not ours to remove");
    for (const auto& c : cases) {
        const QString path = folder + "/" + c.name;
        c.make(path);
        // The others are made an hour old, so that being recent is not what keeps them.
        if (!QString(c.name).contains("young")) {
            // The link is left out because opening it would reach its target. ReadWrite does not
            // empty the file, so the contents stay as made.
            QFile f(path);
            if (!QFileInfo(path).isSymLink() && f.open(QIODevice::ReadWrite))
                f.setFileTime(old, QFileDevice::FileModificationTime);
        }
    }
    // A writer still running holds a lock on its new file.
    const int held = ::open(QFile::encodeName(folder + "/domain.json.wendlow-tmp-held01").constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock belongs to this open descriptor, so it also holds against another open of the file
    // in the same process. It is kept to the end of the test.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // Opening the store is enough to do the cleaning.
    const platform::FileDefaults defaults(store);
    EXPECT_TRUE(defaults.boolValue("kept"));
    // exists() follows links, so isSymLink() is asked as well: a link counts as an entry even if
    // its target is gone.
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo(folder + "/" + c.name).exists() || QFileInfo(folder + "/" + c.name).isSymLink(), !c.removed)
            << c.name;
    EXPECT_EQ(bytesOf(home() + "/elsewhere"), "not ours to remove");

    // A writer killed in the middle leaves its new file, which the next start removes once it is old.
    const QStringList before = entries(folder);
    // The text has 20 bytes, so the writer dies while writing and cannot tidy up after itself.
    ASSERT_TRUE(test::killedAtFileSizeLimit(4, [&] { return AtomicFileWriter::write(store, "more than four bytes"); }));
    QStringList left = entries(folder);
    // Taking away the names known before leaves only what the killed writer added.
    for (const QString& name : before) left.removeOne(name);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].startsWith("domain.json.wendlow-tmp-"));
    EXPECT_EQ(platform::AtomicFileWriter::removeStaleTemporaries(store), 0);  // still young
    {
        // Dating the file back takes the place of waiting; the block closes it before the next
        // call.
        QFile f(folder + "/" + left[0]);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    // Only one is removed, though the held file is old as well: its lock still protects it.
    EXPECT_EQ(platform::AtomicFileWriter::removeStaleTemporaries(store), 1);
    EXPECT_EQ(entries(folder), before);
    ::close(held);
}

}  // namespace
