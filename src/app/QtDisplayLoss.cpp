#include "app/QtDisplayLoss.h"

#include <QCoreApplication>
#include <QThread>

namespace wendlow::app {

namespace {

QtMessageHandler g_handlerBeforeLossWatch = nullptr;
std::function<void()> g_displayLost;
bool g_displayLossReported = false;

void watchForLoss(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_handlerBeforeLossWatch) g_handlerBeforeLossWatch(type, context, text);
    if (g_displayLossReported || !g_displayLost || !QtDisplayLoss::reportsLoss(type, text)) return;
    // Only the main thread may run the shutdown; the plugin reports there.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    g_displayLossReported = true;
    g_displayLost();
}

}  // namespace

void QtDisplayLoss::install(std::function<void()> lost) {
    g_displayLost = std::move(lost);
    g_displayLossReported = false;
    if (!g_handlerBeforeLossWatch) g_handlerBeforeLossWatch = qInstallMessageHandler(watchForLoss);
}

bool QtDisplayLoss::reportsLoss(QtMsgType type, const QString& text) {
    // The plugin's own check ("... (error %d). Did the X11 server die?") and Xlib's I/O error
    // handler it installs ("...: %s (code %d)").
    return type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"));
}

}  // namespace wendlow::app
