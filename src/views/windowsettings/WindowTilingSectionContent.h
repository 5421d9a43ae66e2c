#pragma once

#include "views/settings/SettingsRequest.h"

#include <QWidget>

#include <optional>

namespace wendlow {

// The page of one tab of the Windows section. It takes a layout the app asked to edit from
// the settings navigator (clearing it); the layout editor itself is not built yet.
class WindowTilingSectionContent : public QWidget {
    Q_OBJECT
public:
    explicit WindowTilingSectionContent(WindowSettingsPage page, QWidget* parent = nullptr);
    WindowSettingsPage page() const { return page_; }
    // The layout request taken last, none before the first.
    const std::optional<WindowLayoutRequest>& layoutEditorRequest() const { return layoutEditorRequest_; }

private:
    void takeLayoutRequest();

    WindowSettingsPage page_;
    std::optional<WindowLayoutRequest> layoutEditorRequest_;
};

}  // namespace wendlow
