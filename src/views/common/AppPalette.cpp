#include "views/common/AppPalette.h"

#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"

#include <QApplication>

namespace wendlow {

QPalette AppPalette::palette(bool dark) {
    struct Roles {
        QColor window, text, base, alternate, button, highlight, placeholder, disabledText, link;
    };
    // Every text role reads at 4.5:1 or better on the role it is drawn on (white on the
    // highlight too); only disabled text, which no one needs to read, is fainter.
    const Roles r = dark ? Roles{QColor(0x1e, 0x1e, 0x1e), QColor(0xf2, 0xf2, 0xf2), QColor(0x2a, 0x2a, 0x2a),
                                 QColor(0x32, 0x32, 0x32), QColor(0x3a, 0x3a, 0x3c), QColor(0x0a, 0x6c, 0xdb),
                                 QColor(0x98, 0x98, 0x9d), QColor(0x80, 0x80, 0x80), QColor(0x40, 0x9c, 0xff)}
                         : Roles{QColor(0xf5, 0xf5, 0xf5), QColor(0x1d, 0x1d, 0x1f), QColor(0xff, 0xff, 0xff),
                                 QColor(0xf0, 0xf0, 0xf0), QColor(0xfb, 0xfb, 0xfb), QColor(0x00, 0x63, 0xd1),
                                 QColor(0x6e, 0x6e, 0x73), QColor(0xa0, 0xa0, 0xa0), QColor(0x00, 0x66, 0xd6)};
    QPalette p;
    p.setColor(QPalette::Window, r.window);
    p.setColor(QPalette::WindowText, r.text);
    p.setColor(QPalette::Base, r.base);
    p.setColor(QPalette::AlternateBase, r.alternate);
    p.setColor(QPalette::ToolTipBase, r.base);
    p.setColor(QPalette::ToolTipText, r.text);
    p.setColor(QPalette::PlaceholderText, r.placeholder);
    p.setColor(QPalette::Text, r.text);
    p.setColor(QPalette::Button, r.button);
    p.setColor(QPalette::ButtonText, r.text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, r.highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, r.link);
    p.setColor(QPalette::Light, r.button.lighter(dark ? 130 : 105));
    p.setColor(QPalette::Midlight, r.button.lighter(dark ? 115 : 102));
    p.setColor(QPalette::Mid, r.button.darker(dark ? 130 : 115));
    p.setColor(QPalette::Dark, r.button.darker(dark ? 160 : 140));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, r.disabledText);
    return p;
}

void AppPalette::apply() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const platform::Platform& platform = platform::Platform::current();
    if (!platform.appearance) return;
    static bool overridden = false;
    const bool dark = platform.appearance->effectiveAppearanceIsDark();
    // Following the system, the theme's own palette shows again (an empty palette resolves to
    // it), unless the desktop prefers the other lightness than that palette has: Qt's theme
    // does not always know the desktop's dark preference.
    if (platform.appearance->appAppearance() == platform::AppAppearance::System) {
        if (overridden) QApplication::setPalette(QPalette());
        overridden = false;
        if ((QApplication::palette().color(QPalette::Window).lightness() < 128) == dark) return;
    }
    QApplication::setPalette(palette(dark));
    overridden = true;
}

void AppPalette::follow() {
    // The store applies the stored appearance when it is made: made first, so that the palette
    // starts from it.
    SettingsManager::shared();
    AppearanceManager::shared();
    apply();
    // Connected before any view, so views that restyle on isDarkModeChanged already find the
    // new application palette.
    QObject::connect(&AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, qApp, &AppPalette::apply);
    // The app's own choice takes effect at once: the palette, then the dark-mode state that the
    // custom-drawn views follow (no system theme notification tells of the app's choice). A
    // change between following the system and forcing the same lightness changes the palette
    // but not isDarkMode.
    QObject::connect(&SettingsManager::shared(), &SettingsManager::appearanceDidChange, qApp, [] {
        apply();
        AppearanceManager::shared().updateAppearance();
    });
}

}  // namespace wendlow
