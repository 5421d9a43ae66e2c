#include "views/windowsettings/WindowTilingSectionContent.h"

#include "views/settings/SettingsNavigator.h"
#include "views/settings/SettingsPlaceholderPage.h"

#include <QVBoxLayout>

namespace wendlow {

namespace {
QString placeholderText(WindowSettingsPage page) {
    switch (page) {
    case WindowSettingsPage::Overview:
        return QStringLiteral("Arranging windows");
    case WindowSettingsPage::Layouts:
    case WindowSettingsPage::Workspaces:
        return QStringLiteral("Your layouts and the layout editor");
    case WindowSettingsPage::Movement:
        return QStringLiteral("Dragging windows into a grid");
    case WindowSettingsPage::Shortcuts:
        return QStringLiteral("Window shortcuts");
    }
    return {};
}
}  // namespace

WindowTilingSectionContent::WindowTilingSectionContent(WindowSettingsPage page, QWidget* parent)
    : QWidget(parent), page_(page) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPlaceholderPage(placeholderText(page)));
    SettingsNavigator& navigator = SettingsNavigator::shared();
    connect(&navigator, &SettingsNavigator::pendingLayoutRequestChanged, this, [this] {
        platform::Platform::current().scheduler->post([this] { takeLayoutRequest(); }, this);
    });
    takeLayoutRequest();
}

void WindowTilingSectionContent::takeLayoutRequest() {
    if (std::optional<WindowLayoutRequest> request = SettingsNavigator::shared().takePendingLayoutRequest())
        layoutEditorRequest_ = std::move(request);
}

}  // namespace wendlow
