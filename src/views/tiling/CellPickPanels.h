#pragma once

#include "platform/Platform.h"
#include "services/windowlayout/CellPickFactory.h"

#include <QObject>

namespace wendlow {

// The cell picker's panels: the picker itself, a panel that takes the keyboard (level 6, on
// every desktop), and the invisible launchers over the grid's cell badges, outside the
// window manager at level 5, never focused, acting on the first click.
class CellPickPanels : public QObject, public CellPickFactory {
    Q_OBJECT
public:
    explicit CellPickPanels(platform::Platform& platform, QObject* parent = nullptr);
    std::unique_ptr<CellPickPanelSurface> makePanel() override;
    std::unique_ptr<CellPickLauncherSurface> makeLauncher() override;

    static constexpr int kPickerLevel = 6;
    static constexpr int kLauncherLevel = 5;

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
