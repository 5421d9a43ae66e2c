#include "platform/FontPreloader.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace wendlow::platform {

FontPreloader::FontPreloader() : thread_([this] { run(); }) {}

FontPreloader::~FontPreloader() {
    if (thread_.joinable()) thread_.join();
}

void FontPreloader::run() {
    // The configuration files and every font folder's cache: most of the cost, and Qt's own
    // call later finds them loaded.
    FcInit();
    // Only a GUI application has a font database (a headless tool's core application has none).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QFontDatabase::families();
    // The application's font and its fallbacks, as the first text drawn asks for them.
    QFont font = QGuiApplication::font();
    font.setBold(true);
    QFontMetricsF(font).height();
}

}  // namespace wendlow::platform
