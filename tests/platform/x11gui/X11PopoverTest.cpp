// A popover opened from the tray's dropdown (a pop-up menu of ours) on this X session, clicked
// with xdotool as a user clicks: its first click acts and the dropdown stays open; a press
// outside it closes it and acts on what it lands on.

#include "X11GuiTest.h"

#include "views/common/Popover.h"
#include "views/menubar/DropdownPopup.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11PopoverTest : public X11ViewsTest {
protected:
    void SetUp() override {
        X11ViewsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        activeOtherWindow(otherFrame_);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        dropdownButton_ = new QPushButton(QStringLiteral("Row"), content);
        dropdownButton_->setFixedSize(200, 60);
        column->addWidget(dropdownButton_);
        column->addStretch(1);
        content->setFixedSize(220, 360);
        dropdown_.setContent(content);
        QObject::connect(dropdownButton_, &QPushButton::clicked, [this] { ++dropdownClicks_; });
        QObject::connect(&dropdown_, &DropdownPopup::closed, [this](bool byPress) { closedByPress_ = byPress; });
        dropdown_.move(700, 40);
        dropdown_.show();
        ASSERT_TRUE(waitUntil([&] { return exposed(&dropdown_) && QApplication::activePopupWidget() == &dropdown_; }));
    }
    void TearDown() override {
        delete popover_;
        dropdown_.hide();
        X11ViewsTest::TearDown();
    }

    static bool exposed(QWidget* w) { return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }

    // A popover with one button, opened from the dropdown to its left, as the arrange
    // control opens its popovers.
    void openPopover() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* button = new QPushButton(QStringLiteral("Layout"), content);
        button->setFixedSize(160, 80);
        column->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++popoverClicks_; });
        delete popover_;
        popover_ = new Popover(content);
        popover_->showFor(QRect(dropdown_.geometry().topLeft() + QPoint(0, 200), QSize(1, 30)), x().serverTime());
        ASSERT_TRUE(waitUntil([&] { return exposed(popover_); }));
        popoverButton_ = button;
    }
    void clickAt(QPoint global) {
        tool("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
    }
    static QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

    const QRect otherFrame_{60, 400, 300, 200};
    DropdownPopup dropdown_;
    QPushButton* dropdownButton_ = nullptr;
    QPointer<Popover> popover_;
    QPointer<QPushButton> popoverButton_;
    int dropdownClicks_ = 0;
    int popoverClicks_ = 0;
    std::optional<bool> closedByPress_;
};

TEST_F(X11PopoverTest, TheFirstClickInAPopoverOverTheDropdownActsAndTheDropdownStays) {
    openPopover();
    ASSERT_TRUE(popover_->isChained());
    clickAt(centreOf(popoverButton_));
    ASSERT_TRUE(waitUntil([&] { return popoverClicks_ == 1; }));
    settle();
    EXPECT_TRUE(dropdown_.isVisible());
    EXPECT_FALSE(closedByPress_);
    EXPECT_TRUE(popover_->isVisible());

    // Escape closes the popover only.
    tool("xdotool", {"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return !popover_->isVisible(); }));
    settle();
    EXPECT_TRUE(dropdown_.isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), &dropdown_);
}

TEST_F(X11PopoverTest, APressOutsideThePopoverClosesItAndActsWhereItLands) {
    // On the dropdown: the popover goes and the dropdown's button takes the click.
    openPopover();
    clickAt(centreOf(dropdownButton_));
    ASSERT_TRUE(waitUntil([&] { return dropdownClicks_ == 1; }));
    EXPECT_FALSE(popover_->isVisible());
    EXPECT_TRUE(dropdown_.isVisible());

    // Away from both, on another app's window: both close, the dropdown as by a press outside.
    openPopover();
    clickAt(otherFrame_.center());
    ASSERT_TRUE(waitUntil([&] { return !dropdown_.isVisible(); }));
    EXPECT_FALSE(popover_->isVisible());
    EXPECT_EQ(closedByPress_, std::optional(true));
    EXPECT_EQ(popoverClicks_, 0);
    EXPECT_EQ(dropdownClicks_, 1);
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
