#pragma once

#include "views/menubar/MenuBarController.h"

#include <QStringList>

namespace wendlow::test {

// A menu-bar item that does what the real one does and records each call by name, oldest
// first ("preparePopoverContent:<screen UUID>" with the screen it prepared for).
class FakeMenuBarController : public MenuBarController {
public:
    using MenuBarController::MenuBarController;

    void setupMenuBar() override {
        calls << QStringLiteral("setupMenuBar");
        MenuBarController::setupMenuBar();
    }
    void updateStatusItem() override {
        calls << QStringLiteral("updateStatusItem");
        MenuBarController::updateStatusItem();
    }
    void preparePopoverContent() override {
        MenuBarController::preparePopoverContent();
        calls << QStringLiteral("preparePopoverContent:%1").arg(popoverScreenUUID());
    }
    void startIconPulse() override {
        calls << QStringLiteral("startIconPulse");
        MenuBarController::startIconPulse();
    }
    void stopIconPulseAfterCycle() override {
        calls << QStringLiteral("stopIconPulseAfterCycle");
        MenuBarController::stopIconPulseAfterCycle();
    }

    QStringList calls;
};

}  // namespace wendlow::test
