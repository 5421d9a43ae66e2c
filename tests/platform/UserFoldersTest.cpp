/*
 * Checks the order in which the documents folder is chosen: the environment variable, then
 * user-dirs.dirs in the home's .config, then Documents in the home.
 */
#include "platform/UserFolders.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

using wendlow::platform::UserFolders;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

class UserFoldersTest : public WendlowTest {};

TEST_F(UserFoldersTest, DocumentsComeFromUserDirsWhenTheEnvironmentNamesNone) {
    // An inherited value would override every file written below.
    qunsetenv("XDG_DOCUMENTS_DIR");
    const QString home = env().home();
    QDir().mkpath(home + "/.config");
    struct Case {
        const char* file;  // user-dirs.dirs, none when null
        QString documents;
    };
    // Only a quoted value that is absolute or starts with $HOME counts; a relative or unquoted one
    // falls back to Documents.
    for (const Case& c : {Case{nullptr, home + "/Documents"},
                          Case{"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
                               home + "/Dokumente"},
                          Case{"XDG_DOCUMENTS_DIR=\"/srv/papers\"\n", "/srv/papers"},
                          Case{"XDG_DOCUMENTS_DIR=\"relative/papers\"\n", home + "/Documents"},
                          Case{"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", home + "/Documents"}}) {
        QFile file(home + "/.config/user-dirs.dirs");
        // Each case starts without the previous case's file, and a null case leaves it that way.
        file.remove();
        if (c.file) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
            file.close();
        }
        EXPECT_EQ(UserFolders::fromEnvironment().documents, c.documents) << (c.file ? c.file : "none");
    }
    qputenv("XDG_DOCUMENTS_DIR", "/from/environment");
    EXPECT_EQ(UserFolders::fromEnvironment().documents, "/from/environment");
}

}  // namespace
