// Our framed windows and sheets on a desktop without a compositor while every core is busy:
// each is painted on the screen every time it shows, whatever the order in which the window
// manager maps it, the server exposes it and the app paints it.

#include "X11GuiTest.h"

#include "services/core/SpaceTracker.h"
#include "support/CpuHog.h"
#include "views/automations/AddAutomationSheet.h"
#include "views/automations/EditAutomationSheet.h"
#include "views/notes/NoteWindow.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "views/notes/TodoListView.h"
#include "views/settings/SettingsView.h"
#include "views/settings/SettingsWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPainter>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11WindowsPaintedTest : public X11ViewsTest {
protected:
    void SetUp() override {
        X11ViewsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SpaceTracker::shared();
        settle();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog*>(w)) w->close();
            if (QWidget* w = SettingsWindowController::shared().window()) w->close();
            settle();
        }
        X11ViewsTest::TearDown();
    }

    // The share of the most common colour among the picture's pixels.
    static double flatShare(const QImage& image) {
        QHash<QRgb, int> counts;
        int all = 0, most = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                most = std::max(most, ++counts[image.pixel(x, y) & 0xFFFFFF]);
                ++all;
            }
        return all ? double(most) / all : 1;
    }

    // Waits until `window` is viewable and what the screen shows where it lies is more than one
    // flat colour (a background with the window's texts and controls); false if that never
    // comes. The share of the flattest picture seen is left in `*share`.
    bool paintedOnScreen(QWidget* window, double* share) {
        *share = 1;
        return pollUntil(
            [&] {
                settle();
                if (!window->isVisible() || !window->windowHandle() || !viewable(idOf(*window))) return false;
                const QImage seen = rootArea(rootGeometry(idOf(*window)).adjusted(4, 4, -4, -4));
                if (seen.isNull()) return false;
                *share = flatShare(seen);
                return *share < 0.995;
            },
            8000);
    }

    static QDialog* dialogTitled(const QString& title) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == title) return d;
        return nullptr;
    }
};

TEST_F(X11WindowsPaintedTest, EachSheetAndTheNoteWindowIsPaintedEveryTimeItShowsOnABusyMachine) {
    const qint64 space = SpaceTracker::shared().currentSpaceID();
    ASSERT_NE(space, 0);
    SettingsWindowController& settings = SettingsWindowController::shared();
    settings.show();
    QWidget* window = settings.window();
    ASSERT_TRUE(window);
    double share = 1;
    ASSERT_TRUE(paintedOnScreen(window, &share)) << "the settings window, " << share;

    struct Case {
        const char* what;
        std::function<QWidget*()> show;
        std::function<void(QWidget*)> hide;
    };
    const auto closeDialog = [](QWidget* w) { w->close(); };
    const QList<Case> cases{
        {"the Space's automations",
         [&]() -> QWidget* {
             OpenAutomationRequest request;
             request.spaceID = space;
             request.spaceIndex = 1;
             settings.view()->setOpenAutomationRequest(request);
             QDialog* sheet = nullptr;
             waitUntil([&] { return (sheet = dialogTitled("Automations")) != nullptr; }, 5000);
             return sheet;
         },
         [&](QWidget* w) {
             settings.view()->setOpenAutomationRequest(std::nullopt);
             if (w) w->close();
         }},
        {"adding an automation",
         [&]() -> QWidget* {
             AddAutomationSheet::Inputs inputs;
             inputs.spaceID = space;
             inputs.trigger = AutomationTrigger::onEnter;
             return AddAutomationSheet::present(window, inputs);
         },
         closeDialog},
        {"editing an automation",
         [&]() -> QWidget* {
             SpaceAutomation automation;
             automation.trigger = AutomationTrigger::onEnter;
             return EditAutomationSheet::present(window, space, automation);
         },
         closeDialog},
        {"the note window",
         [&]() -> QWidget* {
             NoteWindow* note = SpaceNoteWindowController::shared().showNotes(space);
             return note ? note->panel() : nullptr;
         },
         [](QWidget* w) {
             if (auto* panel = qobject_cast<Panel*>(w)) panel->orderOut();
         }},
    };

    CpuHog hog;
    // The window and its sheet at once, as the menu's "Automations…" opens them.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("the window opened at the automations, round " + std::to_string(round));
        window->close();
        ASSERT_TRUE(waitUntil([&] { return !viewable(idOf(*window)); }, 5000));
        settings.show(SettingsSection::Workspaces, std::nullopt, std::nullopt, space, 1);
        window = settings.window();
        ASSERT_TRUE(window);
        QDialog* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = dialogTitled("Automations")) != nullptr; }, 5000));
        EXPECT_TRUE(paintedOnScreen(window, &share)) << "the window: one flat colour over " << share * 100 << "%";
        EXPECT_TRUE(paintedOnScreen(sheet, &share)) << "the sheet: one flat colour over " << share * 100 << "%";
        sheet->close();
        settle();
    }
    for (int round = 0; round < 4; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            QPointer<QWidget> shown = c.show();
            ASSERT_TRUE(shown);
            EXPECT_TRUE(paintedOnScreen(shown, &share)) << "one flat colour over " << share * 100 << "% of it";
            c.hide(shown);
            EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }, 5000));
            settle();
        }
    }
}

// A window manager maps a window inside its frame and the frame after it: whatever reached the
// window in between is lost. Played here by a frame of another client that the window is put
// in before it shows and that is mapped only once the app has painted: the window is painted
// again once it can be seen, and shows its colours.
TEST_F(X11WindowsPaintedTest, AWindowMappedBeforeItsFrameIsPaintedOnceItCanBeSeen) {
    class Probe : public QWidget {
    public:
        std::function<void()> painted;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), QColor(0x20, 0x90, 0x60));
            p.fillRect(QRect(20, 20, 80, 40), Qt::white);
            if (painted) painted();
        }
    };
    CpuHog hog;
    const xcb_window_t root = x().root();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // An outside-the-window-manager frame in a colour of its own.
        const xcb_window_t frame = xcb_generate_id(other_->c());
        const quint32 values[] = {0x00FF00FFu, 1};
        xcb_create_window(other_->c(), XCB_COPY_FROM_PARENT, frame, root, 300, 200, 340, 240, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        Probe probe;
        probe.setGeometry(QRect(0, 0, 300, 200));
        xcb_reparent_window(other_->c(), idOf(probe), frame, 20, 20);
        // A round trip of the client that reparented: the window is in the frame before the app
        // maps it, else the window manager would take the map and frame it itself.
        free(xcb_get_input_focus_reply(other_->c(), xcb_get_input_focus(other_->c()), nullptr));
        settle();

        int paints = 0, seenPaints = 0;
        probe.painted = [&] {
            ++paints;
            if (viewable(idOf(probe))) ++seenPaints;
        };
        probe.show();
        ASSERT_TRUE(waitUntil([&] { return paints > 0; }, 8000)) << "painted while its frame is away";
        EXPECT_EQ(seenPaints, 0);
        settle();
        xcb_map_window(other_->c(), frame);
        xcb_flush(other_->c());
        EXPECT_TRUE(waitUntil([&] { return seenPaints > 0; }, 8000)) << "painted again once it can be seen";
        double share = 1;
        EXPECT_TRUE(pollUntil(
            [&] {
                settle();
                share = flatShare(rootArea(QRect(330, 230, 280, 180)));
                return share < 0.995 && rootPixel(QPoint(480, 380)) == QColor(0x20, 0x90, 0x60);
            },
            8000))
            << "one flat colour over " << share * 100 << "%";
        probe.hide();
        xcb_destroy_window(other_->c(), frame);
        xcb_flush(other_->c());
        settle();
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
