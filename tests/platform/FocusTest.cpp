#include "platform/Focus.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

using namespace wendlow::platform;

namespace WENDLOW_UNIT {

// Follows Qt's focus as a real desktop's focus does; makes no requests of its own.
class QtFollowingFocus : public Focus {
public:
    QtFollowingFocus() { followQtFocus(); }
    bool makeKey(QWindow*, quint32) override { return false; }
    bool handBack(quint32) override { return false; }
    bool hasRemembered() const override { return false; }
    bool deactivate(quint32) override { return false; }
};

// The same on a desktop whose Qt plugin reports every loss of the focus late.
class HoldingBackFocus final : public QtFollowingFocus {
protected:
    bool holdsBackLoss() override { return true; }
};

TEST(FocusTest, QtsWordOfALostFocusIsDroppedOnlyWhereTheDesktopHoldsItBack) {
    QWindow window;
    for (const bool holdsBack : {false, true}) {
        SCOPED_TRACE(holdsBack ? "held back" : "by default");
        std::unique_ptr<Focus> focus = holdsBack ? std::unique_ptr<Focus>(new HoldingBackFocus)
                                                 : std::unique_ptr<Focus>(new QtFollowingFocus);
        QSignalSpy keyWindows(focus.get(), &Focus::keyWindowChanged);
        QSignalSpy active(focus.get(), &Focus::appActiveChanged);
        // Qt's word as its platform plugin gives it: a gain is always told.
        emit qGuiApp->focusWindowChanged(&window);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        ASSERT_EQ(keyWindows.size(), 1);
        EXPECT_EQ(keyWindows.last().first().value<QWindow*>(), &window);
        ASSERT_EQ(active.size(), 1);
        EXPECT_TRUE(active.last().first().toBool());

        emit qGuiApp->focusWindowChanged(nullptr);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        EXPECT_EQ(keyWindows.size(), holdsBack ? 1 : 2);
        EXPECT_EQ(active.size(), holdsBack ? 1 : 2);
        if (!holdsBack) {
            EXPECT_EQ(keyWindows.last().first().value<QWindow*>(), nullptr);
            EXPECT_FALSE(active.last().first().toBool());
        }
    }
}

}  // namespace WENDLOW_UNIT
