/*
 * Turns .desktop files into DesktopEntry values and Exec lines into argument lists, reading text
 * only and starting nothing. The list from standardFolders() is in order of precedence, and scan()
 * and find() both rely on it: scan() walks from files to ids, find() goes back from an id to the
 * few paths it can stand for, and both load the file through read(). For an action, actionExec()
 * opens the entry's file again and returns the raw value, which execArguments() then unescapes and
 * splits. Between calls nothing is kept but the language keys that read() works out once.
 */
#include "platform/DesktopEntryReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTextStream>

namespace wendlow::platform {

namespace {

constexpr QLatin1String kSuffix(".desktop");

// Files first, then subfolders, each by name, so the order never depends on the file system.
void scanFolder(const QString& root, const QString& folder, int depth, QSet<QString>& seen,
                const std::function<void(const DesktopEntry&)>& visit)
{
    const QDir dir(folder);
    // Matched by suffix rather than a name filter: a filter is a regular expression, and the
    // scan at start would be the only thing to load the expression engine.
    const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files) {
        // The size test drops a name that is nothing but the suffix, since no id would be left of
        // it.
        if (file.size() <= kSuffix.size() || !file.endsWith(kSuffix, Qt::CaseInsensitive))
            continue;
        const QString path = folder + QLatin1Char('/') + file;
        // The id comes from the path below the root, not below the current subfolder: under
        // "/usr/share/applications", "kde/about.desktop" becomes "kde/about" and then "kde-about".
        QString id = QDir(root).relativeFilePath(path);
        id.chop(kSuffix.size());
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        // Tested before the file is opened, so an entry hidden by a more important one costs no
        // read.
        if (seen.contains(id))
            continue;
        const auto entry = DesktopEntryReader::read(path, id);
        // A file that cannot be opened does not claim its id, so a later folder can still supply
        // the entry.
        if (!entry)
            continue;
        seen.insert(id);
        visit(*entry);
    }
    if (depth == 0)
        return;
    // Without QDir::Hidden in the filter, folders whose names begin with a dot are left out. A
    // negative depth is passed on unchanged and so never reaches 0; a depth of 1 becomes 0 in the
    // subfolders, which stops there.
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : folders)
        scanFolder(root, folder + QLatin1Char('/') + sub, depth < 0 ? depth : depth - 1, seen, visit);
}

}  // namespace

QStringList DesktopEntryReader::standardFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset, empty or relative value counts as not given.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders{home + QStringLiteral("/applications")};
    // Relative parts are dropped one by one: "/opt/share:data:/usr/share" adds two folders after
    // the home one. Folders are not checked for existence here; a folder that does not exist
    // simply yields no entries later.
    for (const QString& d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            folders.append(d + QStringLiteral("/applications"));
    return folders;
}

// Goes through the lines once, and for a repeated key the last line wins. A file that opens but
// has no [Desktop Entry] group still gives an entry, with an empty type, so isApplication() is
// false for it. Values are kept as written, with their backslash escapes.
std::optional<DesktopEntry> DesktopEntryReader::read(const QString& path, const QString& id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // Static, so the language is fixed at the first call; a default locale set later does not
    // change which names are picked.
    static const QString full = QLocale().name();                    // "de_DE"
    static const QString language = full.section(QLatin1Char('_'), 0, 0);  // "de"
    static const QString fullKey = QStringLiteral("Name[%1]").arg(full);
    static const QString languageKey = QStringLiteral("Name[%1]").arg(language);
    DesktopEntry entry;
    entry.id = id;
    entry.path = path;
    QString localized, languageOnly;
    bool inMain = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off, so the Name of a "[Desktop Action new]"
            // group cannot replace the entry's own.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        // The first "=" divides the line, so a value may contain more of them. A comment line with
        // "=" in it gets a key that begins with "#" and matches nothing below.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == fullKey)
            localized = value;
        else if (key == languageKey)
            languageOnly = value;
        else if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("NoDisplay"))
            entry.noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Actions"))
            entry.actions = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    // Decided after the loop because the Name lines may come in any order: "Name[de_DE]" goes
    // before "Name[de]", and that before plain "Name".
    if (!localized.isEmpty())
        entry.name = localized;
    else if (!languageOnly.isEmpty())
        entry.name = languageOnly;
    return entry;
}

void DesktopEntryReader::scan(const QStringList& folders, int depth,
                              const std::function<void(const DesktopEntry&)>& visit)
{
    // One set for the whole run: sharing it across the folders is what lets an earlier folder's
    // entry hide a later one's.
    QSet<QString> seen;
    for (const QString& folder : folders)
        scanFolder(folder, folder, depth, seen, visit);
}

std::optional<DesktopEntry> DesktopEntryReader::find(const QStringList& folders, const QString& id)
{
    // An id holds no slash, because scanning writes each one as a hyphen, and a leading dot would
    // name a hidden file, which a scan does not list.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return std::nullopt;
    // Where an id can live: "a-b-c" is "a-b-c.desktop", "a/b-c.desktop", "a-b/c.desktop", …
    QStringList candidates{id + kSuffix};
    // Each hyphen may stand for the one folder level, so "a-b-c" adds "a/b-c" and then "a-b/c".
    // Shorter folder names come first, as in a scan sorted by name, and the flat file stays ahead
    // of both.
    for (qsizetype at = id.indexOf(QLatin1Char('-')); at > 0; at = id.indexOf(QLatin1Char('-'), at + 1)) {
        const QString head = id.left(at);
        const QString tail = id.mid(at + 1);
        if (tail.isEmpty() || head.startsWith(QLatin1Char('.')))
            continue;
        candidates.append(head + QLatin1Char('/') + tail + kSuffix);
    }
    // Folders form the outer loop: a match in a subfolder of an important folder beats a flat file
    // in a later one.
    for (const QString& folder : folders) {
        for (const QString& candidate : candidates) {
            const QString path = folder + QLatin1Char('/') + candidate;
            if (!QFileInfo(path).isFile())
                continue;
            if (auto entry = read(path, id))
                return entry;
        }
    }
    return std::nullopt;
}

// Returns the first Exec of the group with its escapes and quotes still in place, ready for
// execArguments().
std::optional<QString> DesktopEntryReader::actionExec(const QString& path, const QString& action)
{
    QFile file(path);
    if (action.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString group = QStringLiteral("[Desktop Action %1]").arg(action);
    bool inGroup = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == group;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec"))
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

// Works in two passes that must stay apart, because a backslash can be escaped once as string text
// and again inside quotes. In `sh -c "echo \\$HOME" %f` the first pass makes `\\` a single `\`,
// the second turns `\$` into `$` and drops the code, leaving "sh", "-c" and "echo $HOME".
std::optional<QStringList> DesktopEntryReader::execArguments(const QString& exec)
{
    // The string value's own escapes first.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c != QLatin1Char('\\') || i + 1 >= exec.size()) {
            value += c;
            continue;
        }
        // An unknown pair keeps its backslash, so `\"` reaches the quote pass unchanged.
        const QChar next = exec[++i];
        if (next == QLatin1Char('s'))
            value += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            value += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            value += QLatin1Char('\\');
        else
            value += QLatin1Char('\\') + QString(next);
    }

    QStringList arguments;
    QString current;
    // codeOnly stays true until literal text or a quote is met. That tells `%f`, which vanishes,
    // from `""`, which is kept as an empty argument; `--file=%f` leaves "--file=".
    bool inArgument = false, quoted = false, codeOnly = true;
    auto finish = [&] {
        // An argument that was only a field code goes away with its code.
        if (inArgument && !(codeOnly && current.isEmpty()))
            arguments.append(current);
        current.clear();
        inArgument = false;
        codeOnly = true;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Inside quotes blanks and "%" are plain text, and a backslash goes away only before one
        // of the four characters listed; before others it stays.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < value.size() &&
                       QStringLiteral("\"`$\\").contains(value[i + 1])) {
                current += value[++i];
                codeOnly = false;
            } else {
                current += c;
                codeOnly = false;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
            continue;
        }
        inArgument = true;
        // A quote may open in the middle of an argument: `a"b c"d` gives the one argument "ab cd".
        if (c == QLatin1Char('"')) {
            quoted = true;
            codeOnly = false;
        } else if (c == QLatin1Char('%')) {
            if (i + 1 >= value.size())
                return std::nullopt;
            const QChar code = value[++i];
            if (code == QLatin1Char('%')) {
                current += QLatin1Char('%');
                codeOnly = false;
            } else if (!QStringLiteral("fFuUdDnNickvm").contains(code)) {
                return std::nullopt;
            }
        } else {
            current += c;
            codeOnly = false;
        }
    }
    if (quoted)
        return std::nullopt;
    // The last argument has no blank after it to end it.
    finish();
    // An Exec made up of field codes alone, such as "%f", ends here.
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

}  // namespace wendlow::platform
