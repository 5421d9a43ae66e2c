/*
 * Checks how an Exec line is split into a program and its arguments, and how a desktop entry's
 * actions and their own Exec lines are read from a file.
 */
#include "platform/DesktopEntryReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using wendlow::platform::DesktopEntryReader;

namespace WENDLOW_UNIT {

TEST(DesktopEntryReaderTest, ExecLinesSplitByTheDesktopEntryRules) {
    // Escapes are undone twice, first those of the entry's string value and then those inside
    // quotes: four backslashes become two and then one. As the first pass comes before splitting,
    // "\s" turns into a blank that separates. Field codes such as %u are dropped, and %% becomes
    // one percent sign.
    const struct {
        const char* exec;
        // No value means that the line cannot be run: an open quote, a lone or unknown code, or no
        // program left once the codes are gone.
        std::optional<QStringList> arguments;
    } cases[] = {
        {"firefox --new-window %u", QStringList{"firefox", "--new-window"}},
        {"code --new-window %F", QStringList{"code", "--new-window"}},
        {R"("/opt/My App/run" -n)", QStringList{"/opt/My App/run", "-n"}},
        {R"(sh -c "echo \"\$HOME\" \\\\ done")", QStringList{"sh", "-c", R"(echo "$HOME" \ done)"}},
        {"app --rate=100%% %i %c %k", QStringList{"app", "--rate=100%"}},
        {R"(app\sname -x)", QStringList{"app", "name", "-x"}},  // an unquoted blank separates
        {"  gedit   --new-window  ", QStringList{"gedit", "--new-window"}},
        {R"(app "unclosed)", std::nullopt},
        {"app %", std::nullopt},
        {"app %z", std::nullopt},
        {"%U", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntryReader::execArguments(QString::fromUtf8(c.exec)), c.arguments) << c.exec;
}

TEST(DesktopEntryReaderTest, ActionsAndTheirExecLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("org.example.editor.desktop");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\nActions=new-window;new-empty-window;\n\n"
               "[Desktop Action new-empty-window]\nName=Empty\nExec=editor --empty\n\n"
               "[Desktop Action new-window]\nName=New Window\nExec=editor --new-window %U\n");
    file.close();
    const auto entry = DesktopEntryReader::read(path, "org.example.editor");
    ASSERT_TRUE(entry);
    // The order is that of the Actions key; the groups stand the other way round in the file.
    EXPECT_EQ(entry->actions, (QStringList{"new-window", "new-empty-window"}));
    // The line comes back as written, with %U still in it.
    EXPECT_EQ(DesktopEntryReader::actionExec(path, "new-window"), "editor --new-window %U");
    EXPECT_EQ(DesktopEntryReader::actionExec(path, "new-empty-window"), "editor --empty");
    // The main group's Exec is no action's.
    EXPECT_EQ(DesktopEntryReader::actionExec(path, "quit"), std::nullopt);
    EXPECT_EQ(DesktopEntryReader::actionExec(path, ""), std::nullopt);
}

}  // namespace
