#pragma once

#include "services/core/Shared.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QStringList>

namespace wendlow::test {

// Stands in for the shared quick-switcher controller; does what the real one does and records
// each toggle as "toggle:open:<display UUID>" or "toggle:close".
class FakeSpacePickerWindowController : public SpacePickerWindowController {
public:
    using SpacePickerWindowController::SpacePickerWindowController;

    static FakeSpacePickerWindowController& install() {
        auto* fake = new FakeSpacePickerWindowController(platform::Platform::current());
        installShared<SpacePickerWindowController>(fake);
        return *fake;
    }

    void toggle(quint32 eventTime = 0, std::optional<QPointF> pointer = std::nullopt) override {
        SpacePickerWindowController::toggle(eventTime, pointer);
        calls << (isShown() ? QStringLiteral("toggle:open:%1").arg(displayUUID()) : QStringLiteral("toggle:close"));
    }

    QStringList calls;
};

}  // namespace wendlow::test
