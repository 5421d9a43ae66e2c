// A window on the xcb platform that prints each key press as the key routing sees it, one
// line each: key code, flags (hex), characters and unmodified characters (UTF-8 hex). It
// prints "ready" once its window is active and ends when its standard input closes.

#include "platform/KeyEvents.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyboardLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

using namespace wendlow::platform;

class Probe : public QWidget {
public:
    explicit Probe(const KeyboardLayout* layout) : layout_(layout) {
        setWindowTitle("wendlow-key-probe");
        resize(200, 100);
    }

protected:
    bool event(QEvent* e) override {
        // Tab and Backtab are keys like any other here.
        if (e->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(e));
            return true;
        }
        if (e->type() == QEvent::WindowActivate && !announced_) {
            announced_ = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const KeyEventInfo info = keyEventInfo(*e, layout_);
        std::printf("%u %llx %s %s\n", unsigned(info.keyCode), static_cast<unsigned long long>(info.flags),
                    info.characters.toUtf8().toHex().constData() + 0, info.charactersIgnoringModifiers.toUtf8().toHex().constData());
        std::fflush(stdout);
    }

private:
    const KeyboardLayout* layout_;
    bool announced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString error;
    auto connection = wendlow::platform::x11::X11Connection::open(QString(), &error);
    if (!connection) {
        std::fprintf(stderr, "no X connection: %s\n", qPrintable(error));
        return 2;
    }
    wendlow::platform::x11::X11KeyboardLayout layout(connection.get());
    Probe probe(&layout);
    probe.show();
    probe.activateWindow();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
