/*
 * Keeps the app's login item as a desktop entry in the autostart folder, with the file itself as
 * the only record of the state. Registering writes the entry, unregistering deletes it, and the
 * status is read back from disk each time. The status compares the stored Exec text with a freshly
 * built one, so writing and checking must go through the same escaping.
 */
#include "platform/XdgLoginItems.h"

#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>

namespace wendlow::platform {

namespace {

const char* const kEntryName = "wendlow.desktop";

// The value of `key` in the "[Desktop Entry]" group, none when absent.
std::optional<QString> entryValue(const QByteArray& contents, const QString& key) {
    bool inMainGroup = false;
    for (const QByteArray& raw : contents.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Each group header switches the flag, so a same-named key in another group, such as a
            // desktop action's Exec, is not taken.
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        // Splitting at the first '=' keeps later ones in the value, so a path containing '=' comes
        // back whole. The first line with the key wins.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq).trimmed() != key) continue;
        return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

}  // namespace

XdgLoginItems::XdgLoginItems(QString autostartFolder, QString executablePath)
    : folder_(std::move(autostartFolder)), executable_(std::move(executablePath)) {}

QString XdgLoginItems::entryPath() const { return QDir(folder_).filePath(QString::fromLatin1(kEntryName)); }

QString XdgLoginItems::execValue(const QString& executable) {
    // Quote the whole path so blanks and reserved characters stay part of it; inside quotes
    // '"', '`', '$' and '\' take a backslash. Then the entry format's own string escapes
    // apply, and '%' is doubled so it is not read as a field code.
    QString quoted;
    // The two passes must run in this order, as the second also doubles the backslashes added by
    // the first. The path /a$b 5% becomes "/a\$b 5%" after quoting and "/a\\$b 5%%" at the end; a
    // backslash in the path ends up as four.
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    QString escaped;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        case '%': escaped += QStringLiteral("%%"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QByteArray XdgLoginItems::entryContents() const {
    // There is a single arg call, so a "%1" that comes from the path itself is not substituted
    // again.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Wendlow\n"
               "Comment=Spaces and windows at your fingertips\n"
               "Exec=%1\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(execValue(executable_))
        .toUtf8();
}

LoginItems::Status XdgLoginItems::status() const {
    if (executable_.isEmpty()) return Status::NotFound;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) return Status::NotRegistered;
    const QByteArray contents = file.readAll();
    // An entry that starts another path, for instance after the program was moved, counts as not
    // registered; registering again replaces it.
    if (entryValue(contents, QStringLiteral("Exec")) != execValue(executable_)) return Status::NotRegistered;
    // An absent key compares unequal to the text, so only an explicit "true" here, or "false"
    // below, turns the entry off.
    if (entryValue(contents, QStringLiteral("Hidden")) == QStringLiteral("true")) return Status::NotRegistered;
    if (entryValue(contents, QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
        return Status::NotRegistered;
    return Status::Enabled;
}

bool XdgLoginItems::registerApp(QString* error) {
    if (executable_.isEmpty()) {
        if (error) *error = QStringLiteral("the running program's path is unknown");
        return false;
    }
    if (!QDir().mkpath(folder_)) {
        if (error) *error = QStringLiteral("cannot create %1").arg(folder_);
        return false;
    }
    // The contents are written whole, so registering also undoes a Hidden or disabled mark set in
    // the earlier entry.
    return AtomicFileWriter::write(entryPath(), entryContents(), error);
}

bool XdgLoginItems::unregisterApp(QString* error) {
    QFile file(entryPath());
    // With no entry there is nothing to undo, so a repeated call succeeds.
    if (!file.exists()) return true;
    if (!file.remove()) {
        if (error) *error = QStringLiteral("cannot remove %1: %2").arg(entryPath(), file.errorString());
        return false;
    }
    return true;
}

}  // namespace wendlow::platform
