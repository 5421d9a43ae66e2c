// The floor the app's start and memory are measured against: a bare Qt 6 Widgets program with
// one tray icon and nothing else, started and docked the same way as the app.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // An icon of the app's size, drawn rather than loaded, as the app draws its own.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.drawRoundedRect(8, 8, 48, 48, 10, 10);
    }
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("bare tray"));
    tray.show();
    return application.exec();
}
