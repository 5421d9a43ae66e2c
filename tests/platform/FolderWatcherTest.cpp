#include "platform/FolderWatcher.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

using namespace std::chrono_literals;

namespace wendlow::platform {
namespace WENDLOW_UNIT {

class FolderWatcherTest : public test::WendlowTest {
protected:
    void write(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\n");
    }
    // The file system's notices arrive from outside: a bounded wait until the watcher has
    // taken one up (its quiet period then runs on virtual time).
    void noticesArrive() {
        QDeadlineTimer deadline(5000);
        const std::size_t before = env().clock().pendingCount();
        while (env().clock().pendingCount() == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GT(env().clock().pendingCount(), before) << "no change was noticed";
        // Later notices of the same burst come in meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
};

TEST_F(FolderWatcherTest, ABurstOfChangesIsOneNoticeAfterItsQuietPeriodAndNewFoldersAreFollowed) {
    const QString user = env().home() + "/.local/share/applications";  // not there yet
    const QString system = env().home() + "/usr/share/applications";
    ASSERT_TRUE(QDir().mkpath(system));
    FolderWatcher watcher(&env().clock(), {user, system}, 500ms);
    int notices = 0;
    QObject::connect(&watcher, &FolderWatcher::changed, [&] { ++notices; });

    write(system + "/a.desktop");
    write(system + "/b.desktop");
    noticesArrive();
    env().advance(0.4);
    EXPECT_EQ(notices, 0) << "still within the quiet period";
    env().advance(0.2);
    EXPECT_EQ(notices, 1);

    // The user's folder is created, then an entry in a subfolder of it.
    ASSERT_TRUE(QDir().mkpath(user + "/vendor"));
    noticesArrive();
    env().advance(1);
    EXPECT_EQ(notices, 2);
    EXPECT_TRUE(watcher.watchedPaths().contains(user + "/vendor"));
    write(user + "/vendor/c.desktop");
    noticesArrive();
    env().advance(1);
    EXPECT_EQ(notices, 3);
}

}  // namespace
}  // namespace wendlow::platform
