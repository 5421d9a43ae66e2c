// Shows one screen's grid toolbar with realistic layouts in a chosen state, so it can be
// looked at: grid-toolbar-preview <toolbar|more|drawer|popup|tour|delete|tray|edit|save> <light|dark> [seconds]
// [freeze-ms]; with freeze-ms the change's animations hold still that far in, to look at a
// moment of them.

#include "app/Backend.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/tiling/GridToolbarSource.h"
#include "views/tiling/GridToolbarViews.h"
#include "views/tiling/WindowLayoutCarousel.h"
#include "views/tiling/WindowLayoutCarouselPanel.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace wendlow;

namespace {

// Each call makes a fresh id, so layouts stay distinct even if their titles match. The lists are
// taken by value and moved into the result.
WindowGridLayout layout(const QString& title, QList<QRectF> cells, QMap<int, QStringList> apps = {}) {
    WindowGridLayout l;
    l.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    l.title = title;
    l.cells = std::move(cells);
    l.apps = std::move(apps);
    return l;
}

// A desktop to put the panels on: light or dark, with a couple of window shapes.
class Desktop : public QWidget {
public:
    // Without a frame the widget can fill the whole screen, and the bottom hint asks the window
    // manager to keep it behind the panels being looked at.
    explicit Desktop(bool dark) : dark_(dark) { setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), dark_ ? QColor(38, 42, 52) : QColor(214, 222, 232));
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(dark_ ? QColor(58, 62, 74) : QColor(250, 250, 252));
        p.setPen(Qt::NoPen);
        // Both shapes scale with the widget: at 1920 by 1080 this one is 864 by 540.
        p.drawRoundedRect(QRectF(60, 60, width() * 0.45, height() * 0.5), 10, 10);
        p.drawRoundedRect(QRectF(width() * 0.52, 90, width() * 0.42, height() * 0.62), 10, 10);
    }

private:
    bool dark_;
};

}  // namespace

// Sets up the platform, fills the tiling manager with sample layouts and opens the grid with its
// toolbar panel. A timer then brings about the requested state once the event loop runs, and a
// second timer ends the program.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A state that no branch below recognises changes nothing and leaves the plain toolbar on
    // show.
    const QString state = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("toolbar");
    const bool dark = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("dark");
    // toInt() gives 0 for text that is not a number, which makes the program quit as soon as the
    // event loop runs.
    const int seconds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 8;
    // -1 means that nothing is frozen. 0 is a valid moment and holds the animations at their
    // start.
    const int freeze = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : -1;

    QString reason, error;
    std::unique_ptr<app::Backend> backend = app::chooseBackend(&reason, &error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    platform::Platform& platform = backend->platform();
    // The current platform is set before the tray is installed and the shared manager is first
    // used here, as neither call is handed a platform.
    platform::Platform::setCurrent(&platform);
    WindowSideTray::install();
    if (platform.appearance) platform.appearance->setAppAppearance(dark ? platform::AppAppearance::Dark : platform::AppAppearance::Light);
    GridToolbarViews::install(platform);

    WindowTilingManager& tiling = WindowTilingManager::shared();
    // Cells are fractions of the screen: the 0.62 column and the two 0.38 wide halves beside it
    // fill it exactly.
    tiling.saveLayout(layout(QStringLiteral("Code and docs"), {QRectF(0, 0, 0.62, 1), QRectF(0.62, 0, 0.38, 0.5), QRectF(0.62, 0.5, 0.38, 0.5)},
                             {{0, {QStringLiteral("org.gnome.TextEditor")}}, {1, {QStringLiteral("firefox")}}}));
    tiling.saveLayout(layout(QStringLiteral("Three columns"), {QRectF(0, 0, 0.25, 1), QRectF(0.25, 0, 0.5, 1), QRectF(0.75, 0, 0.25, 1)}));
    tiling.saveLayout(layout(QStringLiteral("Mail and chat"), {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)},
                             {{0, {QStringLiteral("thunderbird")}}, {1, {QStringLiteral("slack")}}, {2, {QStringLiteral("slack")}}}));
    if (state == QLatin1String("delete") || state == QLatin1String("toolbar")) WindowTilingDragController::shared().setHasGridChangesToSave(true);

    const QList<platform::ScreenInfo> screens = platform.screens ? platform.screens->screens() : QList<platform::ScreenInfo>{};
    // value(0) gives a default ScreenInfo when there is no screen. Its empty uuid is then passed
    // to the panel as no screen at all.
    const platform::ScreenInfo screen = screens.value(0);
    Desktop desktop(dark);
    // toAlignedRect() rounds outwards, so a fractional frame is still covered to its edges.
    desktop.setGeometry(screen.frame.toAlignedRect());
    desktop.show();

    auto* panel = new WindowLayoutCarouselPanel(platform, screen.uuid.isEmpty() ? std::nullopt : std::optional<QString>(screen.uuid));
    tiling.openGrid(tiling.currentLayout());
    panel->place(WindowLayoutCarouselPanel::frameFor(screen.visibleFrame));
    WindowLayoutCarousel* carousel = panel->carousel();

    // This runs inside app.exec(), 600 ms after being set. The lambda holds main's locals by
    // reference, which is valid because main does not return before the loop has ended.
    QTimer::singleShot(600, [&] {
        if (state == QLatin1String("more")) carousel->toggleMoreOptions();
        if (state == QLatin1String("drawer")) WindowTilingDragController::shared().setHelpPanelOpen(true);
        if (state == QLatin1String("popup")) carousel->toggleAllLayouts();
        if (state == QLatin1String("tour")) {
            carousel->showTour();
            // Three advances move the tour on from where showTour leaves it, to show a later step.
            for (int i = 0; i < 3; ++i) GridTour::shared().advance();
        }
        if (state == QLatin1String("delete")) {
            // This takes the second tile of the strip. With fewer tiles value(1) gives an empty
            // id, and the question is asked only if a layout is found for it.
            const QString id = carousel->stripIDs().value(1);
            carousel->setHoveredTile(id, true);
            if (const std::optional<WindowGridLayout> l = tiling.layout(id)) carousel->askDelete(*l);
        }
        if (state == QLatin1String("edit") || state == QLatin1String("save")) WindowTilingDragController::shared().setLiveGridEditing(true);
        // Opening the grid starts without changes: an edit made since shows Save.
        if (state == QLatin1String("save")) WindowTilingDragController::shared().setHasGridChangesToSave(true);
        // This comes last so that it catches the animations the branches above have just started.
        // Ones that start later, or that are not children of the panel, keep running.
        if (freeze >= 0)
            for (QAbstractAnimation* a : panel->findChildren<QAbstractAnimation*>())
                if (a->state() == QAbstractAnimation::Running) {
                    a->pause();
                    // Reaching the total duration would end the animation and let its finish take
                    // effect, so the time stops 1 ms short: 500 asked of a 200 ms animation gives
                    // 199.
                    a->setCurrentTime(std::min(freeze, a->totalDuration() - 1));
                }
    });
    // The time counts from here, not from the change of state, so the default 8 seconds leave
    // about 7.4 to look at the result.
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int code = app.exec();
    // Toggling again closes the options the timer opened, while the carousel and the backend still
    // exist.
    if (state == QLatin1String("more")) carousel->toggleMoreOptions();
    return code;
}
