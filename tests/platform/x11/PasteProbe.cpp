// A note's text view on the xcb platform that pastes on request: each line "paste" on its
// standard input presses Ctrl+V in the view, then prints "pasted " and the view's plain text
// (UTF-8 hex) and empties the view. It prints "ready" once its window shows, "changed N" each
// time Qt has taken in a change of the clipboard's owner (the Nth), and ends when its standard
// input closes.

#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"
#include "views/notes/NoteTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The view's cursor blink follows the scheduler; nothing else of a desktop is used.
    wendlow::platform::sim::SimDesktop desktop(wendlow::platform::sim::SimDesktop::Clock::Real);
    wendlow::platform::Platform::setCurrent(&desktop.platform());
    wendlow::NoteTextView view;
    view.setWindowTitle(QStringLiteral("wendlow-paste-probe"));
    view.resize(300, 200);
    view.show();
    std::printf("ready\n");
    std::fflush(stdout);
    int changes = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &app, [&changes](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard) return;
        std::printf("changed %d\n", ++changes);
        std::fflush(stdout);
    });
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return app.quit();
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line != "paste") continue;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            QApplication::sendEvent(&view, &press);
            std::printf("pasted %s\n", view.toPlainText().toUtf8().toHex().constData());
            std::fflush(stdout);
            view.clear();
        }
    });
    return app.exec();
}
