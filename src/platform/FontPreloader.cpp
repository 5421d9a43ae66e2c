#include "platform/FontPreloader.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

namespace wendlow::platform {

FontPreloader::FontPreloader() : thread_([this] { run(); }) {}

FontPreloader::~FontPreloader() { finish(); }

void FontPreloader::finish() {
    {
        const std::lock_guard lock(mutex_);
        if (step_ == Step::waiting) step_ = Step::cancelled;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void FontPreloader::applicationReady() {
    {
        const std::lock_guard lock(mutex_);
        if (step_ == Step::waiting) step_ = Step::ready;
    }
    changed_.notify_all();
}

void FontPreloader::run() {
    // The configuration files and every font folder's cache: most of the cost, and Qt's own
    // call later finds them loaded.
    FcInit();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return step_ != Step::waiting; });
        if (step_ == Step::cancelled) return;
    }
    // Only a GUI application has a font database (a headless tool's core application has none).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QFontDatabase::families();
    // The application's font and its fallbacks, as the first text drawn asks for them.
    QFont font = QGuiApplication::font();
    font.setBold(true);
    QFontMetricsF(font).height();
}

}  // namespace wendlow::platform
