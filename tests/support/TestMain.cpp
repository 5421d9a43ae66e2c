#include "services/sidetray/WindowSideTray.h"
#include "support/DesktopFonts.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs inside one QApplication (offscreen), so widgets and Qt's event
// loop are available; the services themselves run on virtual time.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    wendlow::test::pinTestFont();
    QApplication app(argc, argv);
    // As the app does: the window layer reaches the side tray, made on first use.
    wendlow::WindowSideTray::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
