/*
 * Builds the settings window's content and keeps it in step with the chosen section, the chosen
 * tabs, requests from the navigator and the appearance. The state lives in selectedSection_,
 * spacePage_ and windowPage_. A handler changes these first and then calls rebuildPage, which
 * makes a new header, tab strip and page from them and swaps it into the scroll column. The
 * sidebar is built once and only refreshed on a selection, but an appearance change replaces it
 * too. Sheets hang on the top-level window rather than on the page, so they stay open across page
 * rebuilds.
 */
#include "views/settings/SettingsView.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/AppColors.h"
#include "services/core/AppearanceManager.h"
#include "services/core/ProductInfo.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/SpaceAutomationEditor.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/clips/ClipLightboxOverlay.h"
#include "views/clips/ClipLightboxPresenter.h"
#include "views/common/SymbolImages.h"
#include "views/notes/NotesSectionContent.h"
#include "services/core/UpdateManager.h"
#include "views/settings/AboutSectionContent.h"
#include "views/settings/ContentHeader.h"
#include "views/settings/GeneralTabContent.h"
#include "views/settings/HelpSheet.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settings/SettingsPageTabs.h"
#include "views/settings/SettingsPlaceholderPage.h"
#include "views/settings/SidebarNavItem.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SettingsToneScope.h"
#include "views/spacesettings/SpacesSectionContent.h"
#include "views/spacesettings/WorkspacesSectionContent.h"
#include "views/usage/TimeTrackingSectionContent.h"
#include "views/windowsettings/WindowTilingSectionContent.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Resolves the dynamic colour to a fixed one at the time of the call. The label does not follow a
// later appearance change by itself, which is why refreshAppearance builds the sidebar again.
void setTextColor(QWidget* widget, const DynamicColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, qColor(color));
    widget->setPalette(p);
}

void setBackground(QWidget* widget, const DynamicColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, qColor(color));
    widget->setPalette(p);
    // A child widget does not paint its Window colour unless auto-fill is on, so setting the
    // palette alone would show nothing.
    widget->setAutoFillBackground(true);
}

// A one-point rule in the border colour.
class Rule : public QWidget {
public:
    // Only the thickness is fixed. The length is left to the layout, so the same class serves as
    // the full-height divider and as the sidebar's separators.
    explicit Rule(Qt::Orientation orientation) : orientation_(orientation) {
        if (orientation == Qt::Vertical) setFixedWidth(1);
        else setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), qColor(AppColors::border()));
    }

private:
    Qt::Orientation orientation_;
};

// The app's icon in the sidebar's header: the application's icon, or the Spaces symbol on
// the tone's gradient when the app has none.
class AppIconView : public QWidget {
public:
    AppIconView() { setFixedSize(38, 38); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QIcon icon = QApplication::windowIcon();
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        if (!icon.isNull()) {
            icon.paint(&p, box.toRect());
            return;
        }
        QPainterPath path;
        path.addRoundedRect(box, 7, 7);
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, qColor(toneColor(Tone::Both)));
        gradient.setColorAt(1, qColor(toneGradientEnd(Tone::Both)));
        p.fillPath(path, gradient);
        SymbolImages::draw(p, box, QStringLiteral("square.grid.2x2"), 18, 500, Qt::white);
    }
};

// "Send Feedback or Bugs" at the foot of the sidebar: a button to the keyboard and to
// assistive tools, ringed when the keyboard reaches it.
class FeedbackButton : public QWidget, public AccessibleControl {
public:
    explicit FeedbackButton(std::function<void()> action) : action_(std::move(action)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        trackKeyboardFocus(this);
        setAccessibleName(QStringLiteral("Send Feedback or Bugs"));
        // The font's height plus 16 leaves 8 points above and below the text, which paintEvent
        // centres vertically.
        setFixedHeight(QFontMetrics(settingsFont(10, 500)).height() + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, qColor(AppColors::subtleFill()));
        const QColor color = qColor(AppColors::textTertiary());
        const QFont font = settingsFont(10, 500);
        const QString text = accessibleName();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        // Icon (10), gap (6) and text are centred as one group. With a button 176 wide and text
        // 110 wide, total is 126, so the icon starts at x = 25 and the text at x + 16 = 41.
        const double total = 10 + 6 + textWidth;
        const double x = (width() - total) / 2;
        SymbolImages::draw(p, QRectF(x, 0, 10, height()), QStringLiteral("envelope"), 10, 400, color);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(x + 16, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 6);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The action runs on release and only if the pointer is still inside, so a press can be
        // called off by dragging away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_) action_();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && action_) action_();
        else QWidget::keyPressEvent(event);
    }

public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    // The action's name is not checked because press is the single action offered above.
    void doAccessibleAction(const QString&) override {
        if (action_) action_();
    }

private:
    std::function<void()> action_;
};

// A sheet over the settings window: window-modal, closed by its content or Escape.
QDialog* makeSheet(QWidget* window, const QString& title, const QSize& size) {
    auto* sheet = new QDialog(window);
    sheet->setWindowTitle(title);
    sheet->setWindowModality(Qt::WindowModal);
    // The dialog deletes itself once closed, so a pointer kept beyond that must be a QPointer, as
    // automationSheet_ is.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->resize(size);
    setBackground(sheet, AppColors::cardBackground());
    return sheet;
}

// Makes the page of a section that has no tabs, without a parent; the caller has to put it into a
// layout. Spaces and Windows give null because rebuildPage builds them together with their tab
// strip, and a request for Automations is turned into the Spaces section by applyPendingRequest
// before a page is built.
QWidget* pageFor(SettingsSection section) {
    switch (section) {
    case SettingsSection::Workspaces:
        return new WorkspacesSectionContent;
    case SettingsSection::Notes:
        return new NotesSectionContent;
    case SettingsSection::TimeTracking:
        return new TimeTrackingSectionContent;
    case SettingsSection::Settings:
        return new GeneralTabContent;
    case SettingsSection::About:
        return new AboutSectionContent(UpdateManager::shared());
    case SettingsSection::Spaces:
    case SettingsSection::Windows:
    case SettingsSection::Automations:
        break;
    }
    return nullptr;
}

}  // namespace

// The platform is held by reference and must outlive the view. The order matters here: the column
// has to exist before rebuildPage, which reads its width and puts the page into it.
SettingsView::SettingsView(platform::Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_ = buildSidebar();
    layout->addWidget(sidebar_);
    layout->addWidget(new Rule(Qt::Vertical));

    column_ = new QScrollArea;
    // Not a Tab stop of its own: a screen reader would announce a nameless filler. Tab scrolls
    // each control of the page into sight as it reaches it.
    column_->setFocusPolicy(Qt::NoFocus);
    column_->setFrameShape(QFrame::NoFrame);
    // The page takes the width of the viewport, and with no horizontal scroll bar it has to fit
    // there. The narrow layout set by updateNarrow is what makes that possible in a small window.
    column_->setWidgetResizable(true);
    column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_->installEventFilter(this);
    setBackground(column_, AppColors::background());
    // The viewport is a widget of its own and shows wherever the page does not cover it, so it
    // needs the colour as well as the scroll area.
    setBackground(column_->viewport(), AppColors::background());
    layout->addWidget(column_, 1);
    rebuildPage();
    // Clips opened from the pages play in a lightbox over the whole window content.
    new ClipLightboxOverlay(ClipLightboxPresenter::shared(), this);

    // Requests arrive through the main queue, so one assigned while a page is being built
    // is applied on a later turn.
    connect(&SettingsNavigator::shared(), &SettingsNavigator::pendingRequestChanged, this,
            [this] { platform_.scheduler->post([this] { applyPendingRequest(); }, this); });
    connect(&SettingsManager::shared(), &SettingsManager::appearanceDidChange, this, &SettingsView::refreshAppearance);
    connect(&AppearanceManager::shared(), &AppearanceManager::appearanceChanged, this,
            &SettingsView::refreshAppearance);
}

SettingsView::~SettingsView() {
    // The sheets are children of window(), which can be a different widget that outlives this
    // view. Both members are QPointers, so a sheet that has already closed and gone reads as null
    // and the delete does nothing.
    delete automationSheet_;
    delete helpSheet_;
}

// Returns the sidebar without a parent for the caller to place. It appends to sidebarItems_ and
// reassigns feedbackButton_, so a caller that builds it again must clear the list first, as
// refreshAppearance does.
QWidget* SettingsView::buildSidebar() {
    auto* sidebar = new QWidget;
    sidebar->setFixedWidth(sidebarWidth);
    setBackground(sidebar, AppColors::surfaceBackground());
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 20, 16, 20);
    header->setSpacing(10);
    header->addWidget(new AppIconView);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* name = new QLabel(QStringLiteral("Wendlow"));
    name->setFont(settingsFont(15, 700, platform::FontDesign::Rounded));
    setTextColor(name, AppColors::textPrimary());
    auto* kind = new QLabel(QStringLiteral("Settings"));
    kind->setFont(settingsFont(11, 500));
    setTextColor(kind, AppColors::textTertiary());
    names->addWidget(name);
    names->addWidget(kind);
    header->addLayout(names, 1);
    layout->addLayout(header);

    auto* divider = new QHBoxLayout;
    divider->setContentsMargins(12, 0, 12, 0);
    divider->addWidget(new Rule(Qt::Horizontal));
    layout->addLayout(divider);

    auto* list = new QWidget;
    list->setAccessibleName(tr("Sections"));
    setAccessibleRole(list, QAccessible::List);
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(12, 16, 12, 0);
    items->setSpacing(2);
    for (SettingsSection section : SettingsSections::sidebarSections()) {
        // A separator goes before Notes and before Settings. sidebarEntries repeats this test to
        // report the separators, so the two conditions must change together.
        if (section == SettingsSection::Notes || section == SettingsSection::Settings) {
            auto* separator = new QHBoxLayout;
            separator->setContentsMargins(6, 6, 6, 6);
            auto* rule = new Rule(Qt::Horizontal);
            rule->setObjectName(QStringLiteral("separator"));
            separator->addWidget(rule);
            items->addLayout(separator);
        }
        auto* item = new SidebarNavItem(section);
        connect(item, &SidebarNavItem::clicked, this, [this, section] { select(section); });
        connect(item, &SidebarNavItem::stepped, this, [this, item](int step) { stepSidebar(item, step); });
        connect(item, &SidebarNavItem::hoverChanged, this, [this, section](bool hovering) {
            if (hovering) hoveringSection_ = section;
            else if (hoveringSection_ == section) hoveringSection_.reset();
            refreshSidebar();
        });
        items->addWidget(item);
        sidebarItems_.append(item);
    }
    items->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);  // its items are the stops, as on the page
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    setBackground(list, AppColors::surfaceBackground());
    setBackground(scroll->viewport(), AppColors::surfaceBackground());
    layout->addWidget(scroll, 1);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(12, 0, 12, 16);
    feedbackButton_ = new FeedbackButton([this] { sendFeedback(); });
    foot->addWidget(feedbackButton_);
    layout->addLayout(foot);
    // New items do not know the current selection or hover. This sets both, which matters most
    // when the sidebar is rebuilt while a section is shown.
    refreshSidebar();
    return sidebar;
}

QStringList SettingsView::sidebarEntries() const {
    QStringList entries;
    for (SidebarNavItem* item : sidebarItems_) {
        if (item->section() == SettingsSection::Notes || item->section() == SettingsSection::Settings)
            entries.append(QStringLiteral("-"));
        entries.append(title(item->section()));
    }
    return entries;
}

void SettingsView::refreshSidebar() {
    for (SidebarNavItem* item : sidebarItems_) {
        item->setSelected(item->section() == selectedSection_);
        // An empty hoveringSection_ equals no section, so every item loses its hover when the
        // pointer is over none.
        item->setHovering(hoveringSection_ == item->section());
    }
}

std::optional<Tone> SettingsView::pageTone() const { return sectionTone(selectedSection_); }

// Reads back the flag that updateNarrow stored on the page host, instead of working it out again
// from the column's width.
bool SettingsView::isNarrow() const { return SettingsEnvironment::narrow(pageHost_); }

void SettingsView::rebuildPage() {
    // A tab chosen from the keyboard keeps the keyboard on the tabs of the new page.
    const bool tabsHadFocus = tabs_ && tabs_->hasFocus();
    // Taken once, so the current settings tone and the SettingsToneScope around the content below
    // get the same value.
    const std::optional<Tone> tone = pageTone();
    // Controls outside the page's environment (switches, banners) take the accent from here.
    setCurrentSettingsTone(tone);

    auto* host = new QWidget;
    setBackground(host, AppColors::background());
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new ContentHeader(selectedSection_);
    connect(header_, &ContentHeader::showHelpChanged, this, [this](bool show) {
        if (show) showHelpSheet();
    });
    layout->addWidget(header_);

    // The old strip still exists inside the old host at this point. Clearing the pointer first
    // means that a section without tabs reports none instead of a strip about to be deleted.
    tabs_ = nullptr;
    QWidget* content = nullptr;
    if (selectedSection_ == SettingsSection::Spaces || selectedSection_ == SettingsSection::Windows) {
        content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(16);
        QStringList labels;
        int selected = 0;
        if (selectedSection_ == SettingsSection::Spaces) {
            const QList<SpaceSettingsPage> pages = SpaceSettingsPages::allCases();
            for (SpaceSettingsPage p : pages) labels.append(rawValue(p));
            // The strip works with indexes and the view with pages. The list is copied into the
            // handler below, so an index is turned back into a page with the very list that gave
            // the labels.
            selected = int(pages.indexOf(spacePage_));
            tabs_ = new SettingsPageTabs(labels, selected);
            connect(tabs_, &SettingsPageTabs::tabChosen, this,
                    [this, pages](int index) { setSpacePage(pages.value(index)); });
            page_ = new SpacesSectionContent(spacePage_);
        } else {
            const QList<WindowSettingsPage> pages = WindowSettingsPages::tabs();
            for (WindowSettingsPage p : pages) labels.append(rawValue(p));
            // indexOf gives -1 for a page that is not among the tabs. That is why setWindowPage
            // and applyPendingRequest store Layouts when they are given Workspaces.
            selected = int(pages.indexOf(windowPage_));
            tabs_ = new SettingsPageTabs(labels, selected);
            connect(tabs_, &SettingsPageTabs::tabChosen, this,
                    [this, pages](int index) { setWindowPage(pages.value(index)); });
            page_ = new WindowTilingSectionContent(windowPage_);
        }
        // At the leading edge, as wide as its pills, and never wider than the column.
        stack->addWidget(tabs_, 0, Qt::AlignLeft);
        stack->addWidget(page_);
    } else {
        page_ = pageFor(selectedSection_);
        content = page_;
    }

    auto* padded = new QWidget;
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(pagePadding, 0, pagePadding, pagePadding);
    paddedLayout->addWidget(new SettingsToneScope(tone, content));
    layout->addWidget(padded);
    // Takes up the spare height so that a page shorter than the column stays at the top.
    layout->addStretch(1);

    // setWidget deletes the widget it replaces at once. A tab's own signal may have led here, with
    // that tab strip still on the call stack, so the old host is taken out first and deleted later
    // from the event loop.
    QWidget* old = column_->takeWidget();
    pageHost_ = host;
    // Needs pageHost_ to be the new host already, and runs before the host enters the column, so
    // the page is first laid out there with the right narrow flag.
    updateNarrow();
    column_->setWidget(host);
    if (old) old->deleteLater();
    if (tabs_) {
        // Focus and the announcement wait until the new host is in the column, because the strip
        // is not part of the window before that.
        if (tabsHadFocus) tabs_->setFocus(Qt::TabFocusReason);
        announceSelection(tabs_, tabs_->selectedIndex());
    }
}

void SettingsView::updateNarrow() {
    // The column's full width counts, including any vertical scroll bar, so a bar that comes or
    // goes does not flip the layout. A column of 675 leaves 675 - 56 = 619, below 620 and so
    // narrow; 676 leaves 620 and is not.
    if (pageHost_) SettingsEnvironment::setNarrow(pageHost_, isNarrowColumn(column_->width()));
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
    // Only observes the resize. The event still goes on to the column through the base class's
    // result.
    if (watched == column_ && event->type() == QEvent::Resize) updateNarrow();
    return QWidget::eventFilter(watched, event);
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs for the first show only. Requests made later arrive through the navigator's signal
    // connected in the constructor.
    if (appliedOnShow_) return;
    appliedOnShow_ = true;
    // A window opened for a destination opens directly on it.
    applyPendingRequest();
}

void SettingsView::stepSidebar(SidebarNavItem* from, int step) {
    const qsizetype next = sidebarItems_.indexOf(from) + step;
    // Stops at both ends without wrapping: Up on the first item gives -1 and Down on the last
    // gives the list's size, and both leave the selection and focus alone.
    if (next < 0 || next >= sidebarItems_.size()) return;
    SidebarNavItem* item = sidebarItems_[next];
    // select rebuilds the page but not the sidebar, so the item is still valid when it takes the
    // focus on the next line.
    select(item->section());
    item->setFocus(Qt::TabFocusReason);
}

void SettingsView::select(SettingsSection section) {
    selectedSection_ = section;
    refreshSidebar();
    rebuildPage();
    AnalyticsManager& analytics = AnalyticsManager::shared();
    if (analytics.isEnabled())
        analytics.track(QStringLiteral("settings_page_viewed"), {{QStringLiteral("page"), usageName(section)}});
}

void SettingsView::setSpacePage(SpaceSettingsPage page) {
    spacePage_ = page;
    // While another section is shown the choice is just stored, and rebuildPage uses it when
    // Spaces is next opened.
    if (selectedSection_ == SettingsSection::Spaces) rebuildPage();
}

void SettingsView::setWindowPage(WindowSettingsPage page) {
    // "Workspaces" is no tab of its own: its place is the Layouts tab.
    windowPage_ = page == WindowSettingsPage::Workspaces ? WindowSettingsPage::Layouts : page;
    if (selectedSection_ == SettingsSection::Windows) rebuildPage();
}

void SettingsView::applyPendingRequest() {
    // The request is taken out of the navigator, so a second call for the same request, such as a
    // posted one after the first show, finds nothing and returns.
    const std::optional<SettingsRequest> request = SettingsNavigator::shared().takePendingRequest();
    if (!request) return;
    switch (request->section) {
    case SettingsSection::Spaces:
        // A request that names no page goes to Overview, not to the tab last used. Choosing the
        // section in the sidebar keeps that tab.
        spacePage_ = request->spacePage.value_or(SpaceSettingsPage::Overview);
        break;
    case SettingsSection::Automations:
        spacePage_ = SpaceSettingsPage::Automations;
        break;
    case SettingsSection::Windows: {
        const WindowSettingsPage page = request->windowPage.value_or(WindowSettingsPage::Overview);
        windowPage_ = page == WindowSettingsPage::Workspaces ? WindowSettingsPage::Layouts : page;
        break;
    }
    default:
        break;
    }
    // Automations is shown as a tab of Spaces, whose page was set in the switch above. This way of
    // opening a section does not go through select, so no page view is tracked here.
    selectedSection_ = request->section == SettingsSection::Automations ? SettingsSection::Spaces : request->section;
    refreshSidebar();
    rebuildPage();
    // The sheet opens after its page is in place. A request without a Space leaves an automation
    // sheet that is already open as it is.
    if (request->automationSpaceID) {
        OpenAutomationRequest open;
        open.spaceID = *request->automationSpaceID;
        open.spaceIndex = request->automationSpaceIndex;
        setOpenAutomationRequest(open);
    }
}

void SettingsView::setOpenAutomationRequest(std::optional<OpenAutomationRequest> request) {
    // The new value is stored, and automationSheet_ cleared, before the old sheet closes. Closing
    // runs that sheet's finished handler at once, and it compares its own id with the value stored
    // here; with another id or none in place, it leaves the new state alone.
    openAutomationRequest_ = request;
    if (automationSheet_) {
        QDialog* old = automationSheet_;
        automationSheet_ = nullptr;
        old->close();
    }
    if (!request) return;
    QDialog* sheet = makeSheet(window(), QStringLiteral("Automations"), QSize(560, 420));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The editor's callback may run when the sheet has already gone, so it holds a guarded pointer
    // instead of the raw one.
    QPointer<QDialog> guard(sheet);
    layout->addWidget(new SpaceAutomationEditor(request->spaceID, request->spaceIndex, [guard] {
        if (guard) guard->close();
    }));
    const QUuid id = request->id;
    connect(sheet, &QDialog::finished, this, [this, id] {
        // Only the sheet of the request shown now clears it.
        if (openAutomationRequest_ && openAutomationRequest_->id == id) {
            openAutomationRequest_.reset();
            automationSheet_ = nullptr;
        }
    });
    automationSheet_ = sheet;
    sheet->open();
}

void SettingsView::showHelpSheet() {
    // Closing the earlier sheet runs its finished handler, which switches off the help state of
    // the header it was opened from.
    if (helpSheet_) helpSheet_->close();
    auto* sheet = new HelpSheet(selectedSection_, window());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The header is replaced with every rebuildPage, which can happen while the sheet is open. The
    // guarded pointer then reads as null and the handler does nothing.
    QPointer<ContentHeader> header = header_;
    connect(sheet, &QDialog::finished, this, [header] {
        if (header) header->setShowHelp(false);
    });
    helpSheet_ = sheet;
    sheet->open();
}

void SettingsView::sendFeedback() {
    const QString address = QString::fromLatin1(product::supportEmail);
    // The space must be encoded for the query: the subject becomes Wendlow%20Feedback. Strict
    // parsing below makes a malformed address give an invalid URL, and the method then returns
    // without doing anything.
    const QString subject = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Wendlow Feedback")));
    const QUrl url(QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + subject, QUrl::StrictMode);
    if (!url.isValid() || !platform_.workspace) return;
    // The callback captures the platform and copies of the URL and address, not this view, so it
    // does not depend on the view still being there when the answer comes. The platform itself
    // must be.
    platform::Platform* platform = &platform_;
    platform_.workspace->applicationForURL(url, [platform, url, address](std::optional<QString> application) {
        if (application) {
            platform->workspace->openURL(url);
            return;
        }
        // The copy comes before the check for alerts, so the address reaches the clipboard even
        // where no alert can be shown.
        if (platform->clipboard) platform->clipboard->setText(address);
        if (!platform->alerts) return;
        platform::Alert alert;
        alert.style = platform::AlertStyle::informational;
        alert.message = QStringLiteral("No Email App Found");
        alert.informativeText = QStringLiteral("The email address has been copied to your clipboard:\n\n") + address;
        alert.buttons = {QStringLiteral("OK")};
        platform->alerts->run(alert);
    });
}

void SettingsView::refreshAppearance() {
    // Every colour is resolved when a widget is built or painted: rebuild what holds them.
    QWidget* oldSidebar = sidebar_;
    // These pointers belong to the old sidebar, and buildSidebar appends to the list. Without the
    // clear, the list would hold both sets and later refreshes would reach deleted items.
    sidebarItems_.clear();
    sidebar_ = buildSidebar();
    // The layout hands back the old sidebar's item, which is ours to free.
    delete static_cast<QHBoxLayout*>(layout())->replaceWidget(oldSidebar, sidebar_);
    // Deletion waits for the event loop, so a handler of one of the old sidebar's widgets that is
    // still running can finish first.
    oldSidebar->deleteLater();
    setBackground(column_, AppColors::background());
    setBackground(column_->viewport(), AppColors::background());
    rebuildPage();
    // When the view sits inside another top-level window, that window has its own background and
    // needs the new colour too.
    if (QWidget* w = window(); w && w != this) setBackground(w, AppColors::background());
}

}  // namespace wendlow

#include "moc_SettingsView.cpp"
