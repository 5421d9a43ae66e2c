#pragma once

#include "platform/Platform.h"
#include "services/windowlayout/LiveGridEditorFactory.h"

#include <QObject>

namespace wendlow {

// The live grid editor as a panel over a screen's grid panel, outside the window manager on
// every desktop, never focused, taking the mouse: the grid drawing view in its live form.
class LiveGridEditorPanels : public QObject, public LiveGridEditorFactory {
    Q_OBJECT
public:
    explicit LiveGridEditorPanels(platform::Platform& platform, QObject* parent = nullptr);
    std::unique_ptr<LiveGridEditorSurface> makeLiveEditor() override;

    // With the grid panels, below the toolbar.
    static constexpr int kLevel = 3;

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
