#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace wendlow::app {

// Qt's X11 platform plugin ends the process (exit(1)) as soon as it has reported that its
// connection to the X server broke: its report, on the main thread, is the last moment at
// which the app can still end in order. Once installed, that report (after it has gone on to
// the message handler before) runs `lost` there, once. Install it once, after the log's own
// handler.
class QtDisplayLoss {
public:
    static void install(std::function<void()> lost);
    // Whether `text`, a warning of Qt's, reports the loss of its X connection.
    static bool reportsLoss(QtMsgType type, const QString& text);
};

}  // namespace wendlow::app
