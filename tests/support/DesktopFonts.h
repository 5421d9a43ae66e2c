#pragma once

#include <QFont>
#include <QStringList>

#include <functional>

namespace wendlow::test {

// The faces desktops ship as their font, at the size each desktop sets: the windows must fit
// with every one of them.
struct DesktopFont {
    QString family;
    int points;
};
const QList<DesktopFont>& desktopFonts();
// Those of them installed here (fontconfig finds the family itself, not a stand-in).
QList<DesktopFont> installedDesktopFonts();

// Makes the test program's font one known face, whatever else is installed, so what tests
// measure does not change with the machine's fonts: a fontconfig file of the program's own
// that prefers DejaVu Sans for the generic families, on top of the configuration in force.
// Called before Qt starts; programs the tests start (the app) inherit it.
void pinTestFont();

// Runs `check` once with each installed desktop font as the application's font, its family
// in the trace of every failure; a failure of its own when none is installed.
void forEachDesktopFont(const std::function<void(const DesktopFont&)>& check);

// While it lives, the application's font (the one the desktop sets) is `font`.
class DesktopFontScope {
public:
    explicit DesktopFontScope(const DesktopFont& font);
    ~DesktopFontScope();
    DesktopFontScope(const DesktopFontScope&) = delete;
    DesktopFontScope& operator=(const DesktopFontScope&) = delete;

private:
    QFont saved_;
};

}  // namespace wendlow::test
