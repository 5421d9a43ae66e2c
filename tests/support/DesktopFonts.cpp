/*
 * Holds the table of desktop faces, narrows it to the families Qt's font database lists, and runs
 * a check under each of those by swapping the application font for the length of a scope. Apart
 * from that, pinTestFont writes a fontconfig file and points FONTCONFIG_FILE at it, which works
 * only if it comes before fontconfig loads its configuration.
 */
#include "support/DesktopFonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wendlow::test {

const QList<DesktopFont>& desktopFonts() {
    // Debian's and Xfce's default, KDE's, GNOME's, and the metric twin of Arial many set.
    static const QList<DesktopFont> fonts{
        {QStringLiteral("DejaVu Sans"), 10},
        {QStringLiteral("Noto Sans"), 10},
        {QStringLiteral("Cantarell"), 11},
        {QStringLiteral("Liberation Sans"), 10},
    };
    return fonts;
}

QList<DesktopFont> installedDesktopFonts() {
    QList<DesktopFont> installed;
    const QStringList families = QFontDatabase::families();
    for (const DesktopFont& f : desktopFonts())
        if (families.contains(f.family)) installed << f;
    return installed;
}

void pinTestFont() {
    // Static, so the folder and its file outlast this call: fontconfig and child processes open
    // the file later by its path.
    static QTemporaryDir folder;
    if (!folder.isValid()) return;
    // A FONTCONFIG_FILE already set becomes the included base, so its font folders and rules stay
    // in force beneath the new ones.
    const QString base = qEnvironmentVariable("FONTCONFIG_FILE", QStringLiteral("/etc/fonts/fonts.conf"));
    if (!QFileInfo::exists(base)) return;
    QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
                      "  <include ignore_missing=\"yes\">" + QFileInfo(base).absoluteFilePath().toUtf8() + "</include>\n";
    for (const char* generic : {"sans-serif", "Sans Serif", "Sans"})
        conf += QByteArray("  <match target=\"pattern\"><test qual=\"any\" name=\"family\"><string>") + generic +
                "</string></test>\n    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>DejaVu "
                "Sans</string></edit></match>\n";
    conf += "</fontconfig>\n";
    QFile file(folder.filePath(QStringLiteral("fonts.conf")));
    // A short write counts as failure too; returning here leaves the variable as it was, not
    // pointing at half a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(conf) != conf.size()) return;
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
}

void forEachDesktopFont(const std::function<void(const DesktopFont&)>& check) {
    const QList<DesktopFont> fonts = installedDesktopFonts();
    if (fonts.isEmpty()) ADD_FAILURE() << "none of the desktop fonts is installed";
    for (const DesktopFont& font : fonts) {
        SCOPED_TRACE(font.family.toStdString());
        // Made inside the loop, so the former font is back before the next face is set, also when
        // `check` throws.
        const DesktopFontScope scope(font);
        check(font);
    }
}

DesktopFontScope::DesktopFontScope(const DesktopFont& font) : saved_(QApplication::font()) {
    QApplication::setFont(QFont(font.family, font.points));
}

DesktopFontScope::~DesktopFontScope() { QApplication::setFont(saved_); }

}  // namespace wendlow::test
