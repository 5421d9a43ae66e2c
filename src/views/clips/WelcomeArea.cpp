/*
 * Gives each welcome area its fixed texts, tone and card clip, and finds a clip's video file on
 * disk. The lookup first gathers candidate folders from the program's place and the XDG data
 * directories, then takes the first one that holds the file. Nothing is remembered between calls,
 * so a file added later is found by the next call.
 */
#include "views/clips/WelcomeArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace wendlow {

namespace WelcomeAreas {

QList<WelcomeArea> all() { return {WelcomeArea::Spaces, WelcomeArea::Windows}; }

QString rawValue(WelcomeArea area) {
    return area == WelcomeArea::Spaces ? QStringLiteral("spaces") : QStringLiteral("windows");
}

// Compares against rawValue() for each entry of all(), so an area left out of all() could be
// written as text but not read back.
std::optional<WelcomeArea> fromRawValue(const QString& raw) {
    for (WelcomeArea a : all())
        if (rawValue(a) == raw) return a;
    return std::nullopt;
}

Tone tone(WelcomeArea area) { return area == WelcomeArea::Spaces ? Tone::Spaces : Tone::Windows; }

QString cardClip(WelcomeArea area) {
    return area == WelcomeArea::Spaces ? QStringLiteral("1-switch-spaces") : QStringLiteral("3-pick-layout-drag");
}

QString sheetTitle(WelcomeArea area) {
    return QStringLiteral("Everything in ") +
           (area == WelcomeArea::Spaces ? QStringLiteral("Spaces") : QStringLiteral("Windows"));
}

QString summary(WelcomeArea area, const QString& shortcut) {
    if (area == WelcomeArea::Windows)
        return QStringLiteral("Drop windows into a grid, or let Smart arrange place them all at once.");
    // No desktop here shows an overview of its Spaces, so the names are promised where they show.
    return QStringLiteral("Real names in the system tray and the Quick Switcher. Jump to any Space with ") + shortcut +
           QStringLiteral(".");
}

}  // namespace WelcomeAreas

namespace {

QStringList videoFolders() {
    QStringList folders;
    const QString sub = QStringLiteral("wendlow/OnboardingVideos");
    if (QCoreApplication::instance()) {
        // Installed: <prefix>/bin/wendlow beside <prefix>/share; built: the build tree's
        // share folder is one or two levels above the programs.
        QDir dir(QCoreApplication::applicationDirPath());
        // From /opt/app/build/bin this lists the share folders of /opt/app/build, /opt/app and
        // /opt, the nearest first. Whether they exist is left to the caller's file test.
        for (int up = 0; up < 3; ++up) {
            if (!dir.cdUp()) break;
            folders << dir.filePath(QStringLiteral("share/") + sub);
        }
    }
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // Relative entries are dropped, since they would depend on the working directory.
    for (const QString& d : dataDirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) folders << QDir(d).filePath(sub);
    return folders;
}

}  // namespace

std::optional<QUrl> onboardingVideoURL(const QString& clip) {
    if (clip.isEmpty()) return std::nullopt;
    for (const QString& folder : videoFolders()) {
        const QFileInfo file(QDir(folder).filePath(clip + QStringLiteral(".mp4")));
        if (file.isFile()) return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return std::nullopt;
}

}  // namespace wendlow
