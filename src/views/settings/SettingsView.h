#pragma once

#include "platform/Platform.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsRequest.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>


class QScrollArea;
class QVBoxLayout;

namespace wendlow {

class ContentHeader;
class SettingsPageTabs;
class SidebarNavItem;

// The settings window's content: the sidebar of sections, a one-point divider and the
// scrolling page column with the section's header and page. It routes each section to its
// page, keeps the Spaces and Windows tabs while other sections are visited, takes the
// settings navigator's requests, shows a Space's automation editor as a sheet, and tells
// the page kit the page's tone and whether the page is narrow.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 200;
    static constexpr int pagePadding = 28;          // each side of the page
    static constexpr int narrowPageWidth = 620;     // below it the page is narrow
    static constexpr int minimumWidth = 700;
    static constexpr int minimumHeight = 500;

    explicit SettingsView(platform::Platform& platform, QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsSection selectedSection() const { return selectedSection_; }
    SpaceSettingsPage spacePage() const { return spacePage_; }
    WindowSettingsPage windowPage() const { return windowPage_; }
    std::optional<SettingsSection> hoveringSection() const { return hoveringSection_; }
    const std::optional<OpenAutomationRequest>& openAutomationRequest() const { return openAutomationRequest_; }

    // Whether a page column `columnWidth` wide gives its page the narrow layout.
    static bool isNarrowColumn(int columnWidth) { return columnWidth - 2 * pagePadding < narrowPageWidth; }
    bool isNarrow() const;
    // The tone of the section shown.
    std::optional<Tone> pageTone() const;

    // The sidebar's action: shows the section (also the one shown) and records the visit.
    void select(SettingsSection section);
    // Up or Down on a sidebar item: chooses the neighbouring section and moves the focus there.
    void stepSidebar(SidebarNavItem* from, int step);
    // Takes the navigator's pending request, if any, and shows its place.
    void applyPendingRequest();
    // Opens a message to the support address in the mail app, or, without one, copies the
    // address and says so.
    void sendFeedback();
    // The tab strips' actions.
    void setSpacePage(SpaceSettingsPage page);
    void setWindowPage(WindowSettingsPage page);
    // Sets or clears the automation-editor sheet's request (the sheet shows while it is set).
    void setOpenAutomationRequest(std::optional<OpenAutomationRequest> request);

    QList<SidebarNavItem*> sidebarItems() const { return sidebarItems_; }
    // The sidebar's entries and separators from top to bottom ("-" for a separator).
    QStringList sidebarEntries() const;
    QWidget* feedbackButton() const { return feedbackButton_; }
    ContentHeader* contentHeader() const { return header_; }
    // The tab strip of the section shown, none for a section without pages.
    SettingsPageTabs* pageTabs() const { return tabs_; }
    // The section's page as built (under the tab strip for Spaces and Windows).
    QWidget* currentPage() const { return page_; }
    QScrollArea* pageColumn() const { return column_; }
    QDialog* automationSheet() const { return automationSheet_; }
    QDialog* helpSheet() const { return helpSheet_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSidebar();
    void rebuildPage();
    void updateNarrow();
    void refreshSidebar();
    void showHelpSheet();
    void refreshAppearance();

    platform::Platform& platform_;
    SettingsSection selectedSection_ = SettingsSection::Spaces;
    std::optional<SettingsSection> hoveringSection_;
    std::optional<OpenAutomationRequest> openAutomationRequest_;
    SpaceSettingsPage spacePage_ = SpaceSettingsPage::Overview;
    WindowSettingsPage windowPage_ = WindowSettingsPage::Overview;
    bool appliedOnShow_ = false;

    QWidget* sidebar_ = nullptr;
    QList<SidebarNavItem*> sidebarItems_;
    QWidget* feedbackButton_ = nullptr;
    QScrollArea* column_ = nullptr;
    ContentHeader* header_ = nullptr;
    SettingsPageTabs* tabs_ = nullptr;
    QWidget* page_ = nullptr;
    QWidget* pageHost_ = nullptr;  // the column's content, replaced with every rebuild
    QPointer<QDialog> automationSheet_;
    QPointer<QDialog> helpSheet_;
};

}  // namespace wendlow
