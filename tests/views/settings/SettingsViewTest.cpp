/*
 * Drives a settings view and checks which section, page and tabs it shows, how it fits its column,
 * and what it reports. A place reaches the view in two ways: as a pending request in the shared
 * SettingsNavigator, which takes effect once pending work is run, or by a direct select(), which
 * acts at once. The desktop around the view records analytics, clipboard texts, alerts and opened
 * URLs, and the tests read the outcome back from those records. Within a test the fixture's view
 * keeps its state from one step to the next.
 */
#include "views/settings/SettingsView.h"

#include "support/DesktopFonts.h"
#include "support/TestEnvironment.h"
#include "views/automations/SpaceAutomationEditor.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settings/SettingsPageTabs.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsPage.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/SettingsToneScope.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsViewTest : public test::WendlowTest {
protected:
    void SetUp() override {
        test::WendlowTest::SetUp();
        view_ = std::make_unique<SettingsView>(env().platform());
        view_->resize(940, 640);
        view_->show();
        // Anything recorded while the view was built and shown is dropped, so a test sees just the
        // events it causes.
        desktop().analytics.clearEvents();
    }
    void TearDown() override {
        // The view goes first, while the environment whose platform it was built with is still set
        // up.
        view_.reset();
        test::WendlowTest::TearDown();
    }
    SettingsView& view() { return *view_; }
    // Flattens each event to its name, a space and its page property, as in "settings_page_viewed
    // about".
    QStringList events() {
        QStringList names;
        for (const auto& e : desktop().analytics.events())
            names.append(e.name + QLatin1Char(' ') + e.properties.value(QStringLiteral("page")).toString());
        return names;
    }
    void request(SettingsRequest r) {
        SettingsNavigator::shared().setPendingRequest(r);
        env().runPending();
    }

private:
    std::unique_ptr<SettingsView> view_;
};

// The table gives both remembered pages after each step, not just the one on screen. A request for
// Spaces or Windows without a page lands on Overview, while a request for Notes leaves both pages
// alone even when it carries page values. Automations ends on the Spaces section with its
// Automations page. Clicks record a page view, even on the section already shown; requests record
// none.
TEST_F(SettingsViewTest, RequestsAndSidebarClicksShowTheirPlace) {
    struct Case {
        const char* name;
        std::optional<SettingsRequest> request;  // else a click on `click`
        SettingsSection click = SettingsSection::Spaces;
        SettingsSection section;
        SpaceSettingsPage spacePage;
        WindowSettingsPage windowPage;
        std::optional<qint64> sheetSpace;
        QStringList events;
    };
    // The index is 2 whenever a Space is given, so the editor check below can tell that the index
    // travelled along with the ID.
    auto req = [](SettingsSection s, std::optional<SpaceSettingsPage> sp = {}, std::optional<WindowSettingsPage> wp = {},
                  std::optional<qint64> automation = {}) {
        SettingsRequest r;
        r.section = s;
        r.spacePage = sp;
        r.windowPage = wp;
        r.automationSpaceID = automation;
        r.automationSpaceIndex = automation ? 2 : 0;
        return r;
    };
    using S = SettingsSection;
    using SP = SpaceSettingsPage;
    using WP = WindowSettingsPage;
    // The view starts on the Spaces section with the Shortcuts tab and the Dragging tab chosen.
    const QList<Case> cases{
        {"spaces without page", req(S::Spaces), {}, S::Spaces, SP::Overview, WP::Movement, {}, {}},
        {"spaces with page", req(S::Spaces, SP::MenuBar), {}, S::Spaces, SP::MenuBar, WP::Movement, {}, {}},
        {"automations", req(S::Automations), {}, S::Spaces, SP::Automations, WP::Movement, {}, {}},
        {"automations of a Space", req(S::Automations, {}, {}, 7), {}, S::Spaces, SP::Automations, WP::Movement, 7, {}},
        {"windows without page", req(S::Windows), {}, S::Windows, SP::Shortcuts, WP::Overview, {}, {}},
        {"windows workspaces", req(S::Windows, {}, WP::Workspaces), {}, S::Windows, SP::Shortcuts, WP::Layouts, {}, {}},
        {"notes keeps both pages", req(S::Notes, SP::MenuBar, WP::Layouts), {}, S::Notes, SP::Shortcuts, WP::Movement,
         {}, {}},
        {"notes with a Space's automations", req(S::Notes, {}, {}, 9), {}, S::Notes, SP::Shortcuts, WP::Movement, 9, {}},
        {"click on another section", {}, S::About, S::About, SP::Shortcuts, WP::Movement, {}, {"settings_page_viewed about"}},
        {"click on the section shown", {}, S::Spaces, S::Spaces, SP::Shortcuts, WP::Movement, {},
         {"settings_page_viewed spaces"}},
        {"click on time tracking", {}, S::TimeTracking, S::TimeTracking, SP::Shortcuts, WP::Movement, {},
         {"settings_page_viewed time tracking"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so each first undoes the last: a sheet request left over from
        // Space 7 would fail the next case that expects none. The events are cleared after this,
        // because select() records a page view of its own.
        view().setOpenAutomationRequest(std::nullopt);
        view().select(S::Spaces);
        view().setWindowPage(WP::Movement);
        view().setSpacePage(SP::Shortcuts);
        desktop().analytics.clearEvents();
        if (c.request) request(*c.request);
        else view().select(c.click);
        EXPECT_EQ(view().selectedSection(), c.section);
        EXPECT_EQ(view().spacePage(), c.spacePage);
        EXPECT_EQ(view().windowPage(), c.windowPage);
        EXPECT_EQ(events(), c.events);
        EXPECT_FALSE(SettingsNavigator::shared().pendingRequest()) << "used once";
        if (c.sheetSpace) {
            ASSERT_TRUE(view().openAutomationRequest());
            EXPECT_EQ(view().openAutomationRequest()->spaceID, *c.sheetSpace);
            ASSERT_TRUE(view().automationSheet());
            EXPECT_EQ(view().automationSheet()->windowModality(), Qt::WindowModal);
            auto* editor = view().automationSheet()->findChild<SpaceAutomationEditor*>();
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->spaceIndex(), 2);
        } else {
            EXPECT_FALSE(view().openAutomationRequest());
        }
    }
}

// Both requests are stored before any pending work runs. The Notes section of the first must not
// win, and the second's window page must arrive together with its section.
TEST_F(SettingsViewTest, OnlyTheLastOfTwoRequestsTakesEffect) {
    SettingsRequest first;
    first.section = SettingsSection::Notes;
    SettingsRequest second;
    second.section = SettingsSection::Windows;
    second.windowPage = WindowSettingsPage::Shortcuts;
    SettingsNavigator::shared().setPendingRequest(first);
    SettingsNavigator::shared().setPendingRequest(second);
    env().runPending();
    EXPECT_EQ(view().selectedSection(), SettingsSection::Windows);
    EXPECT_EQ(view().windowPage(), WindowSettingsPage::Shortcuts);
}

TEST_F(SettingsViewTest, SidebarTabsAndToneFollowTheSection) {
    EXPECT_EQ(view().sidebarEntries(), (QStringList{"Spaces", "Windows", "Workspaces", "-", "Notes", "Time Tracking",
                                                    "-", "General", "About & Help"}));
    ASSERT_TRUE(view().pageTabs());
    EXPECT_EQ(view().pageTabs()->pages().size(), 5);

    struct Case {
        SettingsSection section;
        std::optional<Tone> tone;
        qsizetype tabs;  // 0: no tab strip
    };
    for (const Case& c : QList<Case>{{SettingsSection::Spaces, Tone::Spaces, 5},
                                     {SettingsSection::Windows, Tone::Windows, 4},
                                     {SettingsSection::Workspaces, Tone::Both, 0},
                                     {SettingsSection::Notes, std::nullopt, 0},
                                     {SettingsSection::Settings, std::nullopt, 0},
                                     {SettingsSection::About, std::nullopt, 0}}) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        view().select(c.section);
        // The tone is read in two places that must agree: the current global value and the scope
        // widget around the page.
        EXPECT_EQ(currentSettingsTone(), c.tone);
        // Climbs from the page's parent to the nearest SettingsToneScope. The loop stops on a
        // match or on null, so past the ASSERT the static_cast below is valid.
        auto* scope = view().currentPage()->parentWidget();
        while (scope && !qobject_cast<SettingsToneScope*>(scope)) scope = scope->parentWidget();
        ASSERT_TRUE(scope);
        EXPECT_EQ(static_cast<SettingsToneScope*>(scope)->tone(), c.tone);
        EXPECT_EQ(view().pageTabs() ? view().pageTabs()->pages().size() : 0, c.tabs);
        if (view().pageTabs()) {
            // Workspaces has a sidebar entry of its own, so no tab strip may offer it as well.
            EXPECT_FALSE(view().pageTabs()->pages().contains(QStringLiteral("Workspaces")));
        }
    }
}

// The limit lies between 675 and 676: a column of 676 is still wide, one of 675 is narrow. The
// outer widths belong to the window sizes used below: 940 leaves a column of 739, so 201 goes
// elsewhere, and 700 less the same 201 is 499.
TEST_F(SettingsViewTest, ANarrowColumnStacksTheGroups) {
    for (const auto& [width, narrow] : QList<std::pair<int, bool>>{{739, false}, {676, false}, {675, true}, {499, true}})
        EXPECT_EQ(SettingsView::isNarrowColumn(width), narrow) << width;
    EXPECT_EQ(view().pageColumn()->width(), 739) << "the column at the window's own size";
    EXPECT_FALSE(view().isNarrow());

    // A group shown in the page stacks its header while the column is narrow.
    auto* page = qobject_cast<SettingsPage*>(view().currentPage()->findChild<SettingsPage*>());
    ASSERT_TRUE(page);
    auto* group = new SettingsGroup(QStringLiteral("Group"));
    page->addGroup(group);
    EXPECT_FALSE(group->isStackedNow());
    // No events are run between the resize and the checks, so the change has to reach the group
    // within the resize itself. Going back to 940 shows that stacking is undone as well as set.
    view().resize(700, 640);
    EXPECT_TRUE(view().isNarrow());
    EXPECT_TRUE(group->isStackedNow());
    view().resize(940, 640);
    EXPECT_FALSE(group->isStackedNow());
}

// With each face desktops set as their font, every page fits the window's column: tabs whole,
// and a row's label on one line whenever its row has room for it.
TEST_F(SettingsViewTest, PagesFitTheirColumnAtTheWindowsSize) {
    struct Case {
        SettingsSection section;
        std::optional<SpaceSettingsPage> spacePage;
        std::optional<WindowSettingsPage> windowPage;
    };
    using S = SettingsSection;
    const QList<Case> cases{{S::Spaces, SpaceSettingsPage::Overview, {}},
                            {S::Spaces, SpaceSettingsPage::QuickSwitcher, {}},
                            {S::Spaces, SpaceSettingsPage::MenuBar, {}},
                            {S::Spaces, SpaceSettingsPage::Shortcuts, {}},
                            {S::Windows, {}, WindowSettingsPage::Overview},
                            {S::Windows, {}, WindowSettingsPage::Movement},
                            {S::Windows, {}, WindowSettingsPage::Shortcuts},
                            {S::Notes, {}, {}},
                            {S::TimeTracking, {}, {}},
                            {S::Settings, {}, {}}};
    test::forEachDesktopFont([&](const test::DesktopFont&) {
        // A new view is built under each font. It hides the fixture's view() by name, and the
        // fixture's own view takes no part in the measuring.
        SettingsView view(env().platform());
        view.resize(940, 640);
        view.show();
        for (const Case& c : cases) {
            SCOPED_TRACE(rawValue(c.section).toStdString() + " " +
                         (c.spacePage ? rawValue(*c.spacePage) : c.windowPage ? rawValue(*c.windowPage) : QString())
                             .toStdString());
            view.select(c.section);
            if (c.spacePage) view.setSpacePage(*c.spacePage);
            if (c.windowPage) view.setWindowPage(*c.windowPage);
            // Lets the layout of the newly chosen page settle before its geometry is read.
            QCoreApplication::processEvents();
            QWidget* viewport = view.pageColumn()->viewport();
            if (SettingsPageTabs* tabs = view.pageTabs()) {
                const QRect strip(tabs->mapTo(viewport, QPoint(0, 0)), tabs->size());
                EXPECT_LE(strip.right(), viewport->width() - SettingsView::pagePadding) << "every tab shows whole";
                // The strip may fit the column while a tab sticks out of the strip, so each tab is
                // checked against it too.
                for (int i = 0; i < tabs->pages().size(); ++i) EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << i;
            }
            // A row's label breaks only when its row has no room for it on one line.
            for (SettingsRow* row : view.currentPage()->findChildren<SettingsRow*>()) {
                // findChildren() returns hidden rows too, and their geometry says nothing about
                // the page as shown.
                if (!row->isVisibleTo(&view)) continue;
                QLabel* label = row->labelWidget();
                const int oneLine = QFontMetrics(label->font()).horizontalAdvance(label->text());
                // A height of two lines or more means the label has wrapped. That is accepted only
                // if its parent is narrower than the whole text: a text 180 wide may wrap in 179
                // but not in 180.
                if (label->height() >= 2 * QFontMetrics(label->font()).height()) {
                    EXPECT_LT(label->parentWidget()->width(), oneLine) << label->text().toStdString();
                }
            }
        }
    });
}

TEST_F(SettingsViewTest, FeedbackOpensTheMailAppOrCopiesTheAddress) {
    view().sendFeedback();
    EXPECT_TRUE(desktop().workspace.openedURLs().isEmpty());
    EXPECT_EQ(desktop().clipboard.texts(), QStringList{"support@corvalen.com"});
    ASSERT_EQ(desktop().alerts.shown().size(), 1);
    EXPECT_EQ(desktop().alerts.shown()[0].message, QStringLiteral("No Email App Found"));
    EXPECT_EQ(desktop().alerts.shown()[0].informativeText,
              QStringLiteral("The email address has been copied to your clipboard:\n\nsupport@corvalen.com"));

    desktop().workspace.setURLHandler(QStringLiteral("mailto"), QStringLiteral("thunderbird.desktop"));
    view().sendFeedback();
    ASSERT_EQ(desktop().workspace.openedURLs().size(), 1);
    // FullyEncoded keeps the space in the subject as %20, so the comparison sees the URL in its
    // escaped form.
    EXPECT_EQ(desktop().workspace.openedURLs()[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:support@corvalen.com?subject=Wendlow%20Feedback"));
    // The records add up over the test, so counts still at 1 show that the second call neither
    // copied nor alerted again.
    EXPECT_EQ(desktop().clipboard.texts().size(), 1);
    EXPECT_EQ(desktop().alerts.shown().size(), 1);
}

}  // namespace
}  // namespace wendlow
