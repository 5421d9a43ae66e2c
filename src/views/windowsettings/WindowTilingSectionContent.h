#pragma once

#include "views/settingskit/SettingsRequest.h"
#include "views/settingskit/SettingsPage.h"
#include "views/windowsettings/LayoutEditorRequest.h"
#include "views/windowsettings/WindowLayoutEditor.h"

#include <QMessageBox>
#include <QPointer>

#include <optional>

class QMessageBox;
class QProgressBar;

namespace wendlow {

class ClipWatchGroup;
class SettingsBanner;
class WindowLayoutEditor;
class WindowLayoutsPage;

// The page of one tab of the Windows section: the tiling manager's status banner, the busy
// indicator, the tab's content and its clips. It presents the layout editor for a request,
// turns layout links from elsewhere in the app into requests (on the Layouts tab only), and
// holds the state the Layouts tab works on.
class WindowTilingSectionContent : public SettingsPage {
    Q_OBJECT
public:
    static const QString layoutsViewModeKey;

    explicit WindowTilingSectionContent(WindowSettingsPage page, QWidget* parent = nullptr);
    ~WindowTilingSectionContent() override;

    WindowSettingsPage page() const { return page_; }
    // The clips of a page, in order.
    static QStringList clips(WindowSettingsPage page);

    // The request the editor is shown for; none while it is closed.
    const std::optional<LayoutEditorRequest>& editorRequest() const { return editorRequest_; }
    WindowLayoutEditor* editor() const { return editor_; }
    void setEditorRequest(const LayoutEditorRequest& request);
    // The editor for a layout row, and for a new layout ("Create layout…").
    void editLayout(const WindowGridLayout& layout);
    void createLayout();
    // Takes a pending layout link (Layouts tab only) and opens the editor for it.
    void handlePendingLayoutRequest();

    // "all" or "space" ("layoutsViewMode", "all" when unset).
    QString layoutsViewMode() const;
    void setLayoutsViewMode(const QString& mode);

    // The layout whose deletion waits for the alert, and the alert's answer.
    const std::optional<WindowGridLayout>& layoutToRemove() const { return layoutToRemove_; }
    void requestDelete(const WindowGridLayout& layout);
    void resolveDelete(bool confirmed);
    QMessageBox* deleteAlert() const { return deleteAlert_; }

    // The id of the row drawn highlighted.
    const std::optional<QString>& highlightedLayout() const { return highlightedLayout_; }
    void setHighlightedLayout(const std::optional<QString>& id);

    SettingsBanner* banner() const { return banner_; }
    QProgressBar* busyIndicator() const { return busy_; }
    ClipWatchGroup* clipGroup() const { return clipGroup_; }
    WindowLayoutsPage* layoutsPage() const { return layoutsPage_; }
    QWidget* content() const { return content_; }

signals:
    void highlightedLayoutChanged();

private:
    void refreshStatus();

    WindowSettingsPage page_;
    std::optional<LayoutEditorRequest> editorRequest_;
    QPointer<WindowLayoutEditor> editor_;
    std::optional<WindowGridLayout> layoutToRemove_;
    QPointer<QMessageBox> deleteAlert_;
    std::optional<QString> highlightedLayout_;
    QWidget* bannerHolder_;
    SettingsBanner* banner_ = nullptr;
    QProgressBar* busy_;
    QWidget* content_ = nullptr;
    WindowLayoutsPage* layoutsPage_ = nullptr;
    ClipWatchGroup* clipGroup_ = nullptr;
};

}  // namespace wendlow
