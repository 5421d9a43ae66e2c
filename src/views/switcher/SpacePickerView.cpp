/*
 * Shows the switcher panel for a SpacePickerModel and keeps its widgets in step with it. Model and
 * appearance changes reach scheduleRebuild, which gathers them into one posted rebuild. That makes
 * a Plan of the whole content; reuse keeps the standing widgets when at most subline texts differ,
 * and otherwise build makes a new column. A waiting scroll request is then applied and the chosen
 * row announced. While the view is parked, changes lead to prepare instead, which does the work of
 * a showing ahead of time. Rows send clicks and hover back to the model.
 */
#include "views/switcher/SpacePickerView.h"

#include "views/common/AccessibleControls.h"

#include "platform/Platform.h"
#include "services/core/AppearanceManager.h"
#include "services/core/SpaceSwitcher.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "views/common/Motion.h"
#include "views/common/Panel.h"
#include "views/common/PanelScrollBars.h"
#include "views/common/QtColor.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/LastSpaceRow.h"
#include "views/switcher/MRUTipBanner.h"
#include "views/switcher/SpacePickerRow.h"
#include "views/switcher/SwitcherHeader.h"
#include "views/switcher/SwitcherPalette.h"
#include "views/switcher/SwitcherTheme.h"
#include "views/switcher/WindowTabRowView.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wendlow {

using SpaceInfo = SpaceTracker::SpaceInfo;

namespace {

// Names the dynamic property that ties a row widget to its index in the model's list. build sets
// it and eventFilter reads it on mouse moves.
const char* kRowIndex = "switcherRowIndex";

// A line of the hairline colour, `inset` from both sides, with space above and below.
QWidget* divider(bool dark, int inset, int above, int below, double alpha = 0.1) {
    // Made without a parent: the layout the holder is added to gives it one, and with it an owner.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(inset, above, inset, below);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, dark ? QColor::fromRgbF(1, 1, 1, alpha) : QColor::fromRgbF(0, 0, 0, alpha));
    line->setPalette(pal);
    layout->addWidget(line);
    return holder;
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QMargins margins,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setContentsMargins(margins);
    label->setAlignment(align);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// No value means coloured badges are turned off. The rows then fall back to their own colours,
// such as the neutral chip for the number and green for the current dot.
std::optional<QColor> badgeColorOf(const SpaceInfo& space) {
    SettingsManager& settings = SettingsManager::shared();
    if (!settings.colorBadgesEnabled()) return std::nullopt;
    return qColor(settings.color(space.id, space.indexOnDisplay).color());
}

// The rounded fill behind the selected row; it only draws.
class SelectionHighlight : public QWidget {
public:
    SelectionHighlight(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintSelection(p, rect(), fill_);
    }

private:
    QColor fill_;
};

// While hidden, a change waits this long before the next showing's content is made again, so a
// burst of changes (a Space switch) costs one build, after it.
constexpr double kPrepareDelay = 0.5;

// Selection moves: a spring, or a short ease-out with reduce motion.
MotionCurve selectionCurve() {
    return Motion::reduceMotion() ? MotionCurve::timed(CubicBezier::easeOut(), 0.08) : MotionCurve::springy(0.26, 0.78);
}

}  // namespace

SpacePickerView::SpacePickerView(std::shared_ptr<SpacePickerLinks> links, const SpacePickerModel::Setup& setup,
                                 QWidget* parent)
    : QWidget(parent) {
    model_ = new SpacePickerModel(std::move(links), setup, this);
    setFixedWidth(width);
    resize(width, int(setup.windowHeight));
    setAttribute(Qt::WA_TranslucentBackground);

    keyView_ = KeyView::create(model_->keyHandling(), this);
    // The keys act on the list of Spaces, so the focus names that list to assistive tools.
    setAccessibleRole(keyView_, QAccessible::List);
    keyView_->setAccessibleName(QStringLiteral("Spaces"));
    // The key view covers the whole view, but build puts it below the column, so it can hold the
    // keyboard focus while the mouse reaches the rows.
    keyView_->setGeometry(rect());
    // Once the keys are the list's (the switcher opened, a page closed), its chosen row is
    // read out: the list's own focus says only its name.
    keyView_->installEventFilter(this);
    pageHost_ = new QWidget(this);
    pageHost_->setObjectName(QStringLiteral("pageHost"));
    pageHost_->hide();

    connect(model_, &SpacePickerModel::changed, this, &SpacePickerView::scheduleRebuild);
    // This only stores the request. The row may not have its final widget yet, so rebuild applies
    // it after the widgets are settled.
    connect(model_, &SpacePickerModel::selectedIndexChanged, this, [this](int index) {
        if (std::optional<SpacePickerModel::ScrollRequest> r = model_->scrollForSelection(index)) pendingScroll_ = r;
    });
    // A fresh list (another tab, or back from a page) centres its selection.
    connect(model_, &SpacePickerModel::viewModeChanged, this, [this] {
        pendingScroll_ = SpacePickerModel::ScrollRequest{model_->selectedIndex(), true, false};
        // Forgetting the old place makes the highlight appear at its new row at once; a glide from
        // another list's row would mean nothing.
        highlightRect_.reset();
    });
    connect(model_, &SpacePickerModel::pageChanged, this, [this] {
        const bool page = model_->page().has_value();
        pageHost_->setVisible(page);
        keyView_->setVisible(!page);
        // The list under a page is out of sight and out of the accessibility tree at once; back
        // from the page, its chosen row is read out again.
        if (column_) column_->setVisible(!page);
        // Forgets the last announcement, so returning to the same row counts as news and is read
        // out again.
        if (page) announced_.clear();
        if (!page) {
            pendingScroll_ = SpacePickerModel::ScrollRequest{model_->selectedIndex(), true, false};
            // Giving back the focus also sends the FocusIn that eventFilter answers by announcing
            // the chosen row.
            KeyView::focusKeyView(keyView_, 0);
        }
    });
    connect(&AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, this, &SpacePickerView::scheduleRebuild);
    // Builds at once, so the widgets stand before the first show; showEvent then brings them up to
    // date through rebuild.
    rebuild();
}

SpacePickerView::~SpacePickerView() = default;

bool SpacePickerView::dark() const { return AppearanceManager::shared().isDarkMode(); }

void SpacePickerView::park() {
    parked_ = true;
    // A rebuild already posted finds the flag cleared and does nothing. The prepare scheduled next
    // takes over its work.
    rebuildPending_ = false;
    schedulePrepare();
}

void SpacePickerView::schedulePrepare() {
    // The wait counts from the first change and later ones do not extend it: changes at 0, 0.1 and
    // 0.4 seconds lead to one prepare at about 0.5.
    if (preparePending_) return;
    preparePending_ = true;
    platform::Platform::current().scheduler->after(
        platform::seconds(kPrepareDelay),
        [this] {
            if (!preparePending_ || !parked_) return;
            // Assumes the next showing will have the height, scrolling and display of the last
            // one. If reopen brings other values, the rebuild in showEvent finds a different plan
            // and builds anew where needed.
            prepare(SpacePickerModel::Setup{model_->windowHeight(), model_->scrollingEnabled(),
                                            model_->currentScreenDisplayUUID()});
        },
        this);
}

// Runs the same steps as reopen and the first showEvent, in the same order, but leaves parked_ and
// shownOnce_ alone. The real showing still goes through both, and its rebuild can then reuse these
// widgets.
void SpacePickerView::prepare(const SpacePickerModel::Setup& setup) {
    preparePending_ = false;
    // What a showing does between its reopening and its first frame, while nobody sees it.
    preparing_ = true;
    announced_.clear();
    highlightRect_.reset();
    resize(width, int(setup.windowHeight));
    model_->reopen(setup);
    model_->firstShown();
    // Read after reopen and firstShown, so that the request names the selection they leave behind
    // and not the one from the last showing.
    pendingScroll_ = SpacePickerModel::ScrollRequest{model_->selectedIndex(), true, false};
    rebuild();
    preparing_ = false;
    // Styling and layout would otherwise be done at the first show. Doing them here takes that
    // work out of the visible opening.
    ensurePolished();
    if (column_ && column_->layout()) column_->layout()->activate();
    // The panel's surface may still hold the last showing's frame for the server: the next
    // first paint would wait for that with a round trip.
    if (auto* panel = qobject_cast<Panel*>(window())) panel->settleDrawingSurface();
}

// Call this before showing the view again. parked_ is cleared ahead of the model's reopen, so
// changes it signals are posted as normal rebuilds and not put off to a prepare. Clearing
// shownOnce_ lets the next showEvent do the first-showing work.
void SpacePickerView::reopen(const SpacePickerModel::Setup& setup) {
    parked_ = false;
    shownOnce_ = false;
    announced_.clear();
    pendingScroll_.reset();
    highlightRect_.reset();
    resize(width, int(setup.windowHeight));
    model_->reopen(setup);
}

void SpacePickerView::scheduleRebuild() {
    // While hidden, what changed is made ready for the next showing a little later.
    if (parked_) {
        // prepare itself makes the model change. Without this check those signals would schedule
        // another prepare, which could go on without end while the view is hidden.
        if (!preparing_) schedulePrepare();
        return;
    }
    if (rebuildPending_) return;
    rebuildPending_ = true;
    platform::Platform::current().scheduler->post(
        [this] {
            // A direct rebuild or a park in the meantime clears the flag, and this posted call
            // then has nothing left to do.
            if (rebuildPending_) rebuild();
        },
        this);
}

// What a rebuild makes, as data: a rebuild whose plan matches the standing widgets keeps them.
struct SpacePickerView::Plan {
    // One entry of the list, of whatever kind. Members that belong to another kind keep their
    // defaults, so the member-by-member comparison stays valid for every kind.
    struct Item {
        enum class Kind { displayLabel, spaceRow, section, divider, windowRow };
        Kind kind = Kind::divider;
        int index = -1;        // the row's place in the model's list
        int displayIndex = 0;  // a display label's number
        QString section;       // a section's caption
        SpacePickerRow::Fields space;
        WindowTabRowView::Fields window;
        static Item of(Kind kind, int index = -1) {
            Item item;
            item.kind = kind;
            item.index = index;
            return item;
        }
        bool operator==(const Item&) const = default;
    };
    bool dark = false;
    bool mruTip = false;
    QString searchText;
    QList<PickerViewMode> tabs;
    PickerViewMode mode = PickerViewMode::spaces;
    std::optional<LastSpaceRow::Fields> last;
    bool scrollBarOff = false;
    QList<Item> items;
    // -1 means the last-Space row is chosen. That row stands above the scroll area and has no
    // entry in rowWidgets_, so it gets no highlight widget and no scrolling.
    int selected = 0;
    QString empty;
    bool tips = false;
    bool page = false;
    bool operator==(const Plan&) const = default;
};

// Reads the model, settings and trackers but touches no widget. Whatever build shows should pass
// through the plan: a value read elsewhere would not count as a difference, and reuse would keep
// widgets that show its old state.
SpacePickerView::Plan SpacePickerView::plan() const {
    using Kind = Plan::Item::Kind;
    SettingsManager& settings = SettingsManager::shared();
    Plan plan;
    plan.dark = dark();
    // The reorder tip, only where the desktop reorders Spaces and until it is acknowledged.
    const platform::Capabilities* caps = platform::Platform::current().capabilities;
    plan.mruTip = caps && caps->reordersSpaces() && !SpaceSwitcher::shared().hasAcknowledgedMRUTip();
    plan.searchText = model_->searchText();
    plan.tabs = model_->visibleTabs();
    plan.mode = model_->viewMode();
    plan.selected = model_->selectedIndex();
    if (const std::optional<SpaceInfo> last = model_->lastSpaceRowSpace()) {
        LastSpaceRow::Fields f;
        f.name = settings.name(last->id, last->indexOnDisplay);
        f.isSelected = plan.selected == -1;
        f.badgeColor = badgeColorOf(*last);
        f.icon = settings.icon(last->id);
        f.dark = plan.dark;
        f.fullSpaceNames = settings.fullSpaceNames();
        if (settings.quickSwitcherTips() && settings.toggleShortcut())
            f.shortcutText = settings.toggleShortcut()->displayString(platform::Platform::current().keyboard);
        plan.last = f;
    }
    // The setting hides the scroll bar only outside the windows tab, which keeps its bar in either
    // case.
    plan.scrollBarOff = plan.mode != PickerViewMode::windows && !model_->scrollingEnabled();

    const QList<SpaceInfo> rows = model_->spaceRows();
    const qint64 current = SpaceTracker::shared().currentSpaceID();
    auto addSpaceRow = [&](const SpaceInfo& s, int index) {
        Plan::Item item = Plan::Item::of(Kind::spaceRow, index);
        SpacePickerRow::Fields& f = item.space;
        f.space = s;
        f.name = settings.name(s.id, s.indexOnDisplay);
        f.isCurrent = s.id == current;
        f.subline = model_->rowSubline(s, f.isCurrent);
        f.isSelected = index == plan.selected;
        f.isInactive = settings.isInactive(s.id);
        f.hasNote = model_->links().hasNote(s.id);
        f.openTodos = model_->links().openTodoCount(s.id);
        // Counted from the index in the whole list, so numbers run on from one display to the next
        // and do not start again at 1.
        f.shortcutNumber = index + 1;
        f.badgeColor = badgeColorOf(s);
        f.customIcon = settings.icon(s.id);
        f.dark = plan.dark;
        f.fullSpaceNames = settings.fullSpaceNames();
        plan.items.append(item);
    };
    const QList<SpacePickerModel::DisplayGroup> groups = model_->displayGroups();
    // With display groups, each group gets a label before its rows. Labels carry no index: a group
    // with firstIndex 3 and two rows gives indexes 3 and 4, numbered 4 and 5.
    if (!groups.isEmpty()) {
        for (const SpacePickerModel::DisplayGroup& g : groups) {
            Plan::Item label = Plan::Item::of(Kind::displayLabel);
            label.displayIndex = g.displayIndex;
            plan.items.append(label);
            for (int i = 0; i < g.rows.size(); ++i) addSpaceRow(g.rows[i], g.firstIndex + i);
        }
    } else {
        for (int i = 0; i < rows.size(); ++i) addSpaceRow(rows[i], i);
    }

    const QList<WindowTabRow> windowRows = model_->windowRows();
    // Window rows share one index range with the Space rows and come after them. With three Space
    // rows the first window row has index 3, though its own digit is 1.
    const int base = int(rows.size());
    std::optional<QString> previous;
    for (int i = 0; i < windowRows.size(); ++i) {
        const WindowTabRow& r = windowRows[i];
        const std::optional<QString> section = model_->windowRowSection(r);
        // A caption is added where a section starts, and a divider where rows without a section
        // follow one that had it. Sections A, A, B, none, none give caption A before the first
        // row, caption B before the third, a divider before the fourth and nothing before the
        // last.
        if (section && (i == 0 || !previous || *previous != *section)) {
            Plan::Item caption = Plan::Item::of(Kind::section);
            caption.section = *section;
            plan.items.append(caption);
        } else if (!section && previous) {
            plan.items.append(Plan::Item::of(Kind::divider));
        }
        previous = section;
        Plan::Item item = Plan::Item::of(Kind::windowRow, base + i);
        WindowTabRowView::Fields& f = item.window;
        f.row = r;
        f.title = model_->windowRowTitle(r);
        f.subtitle = r.kind == WindowTabRow::Kind::layout && r.layout ? SpacePickerModel::layoutSubtitle(*r.layout)
                                                                        : model_->windowRowSubtitle(r);
        // Just the first nine rows get a digit; later ones leave it unset.
        if (i < 9) f.digit = i + 1;
        f.isSelected = item.index == plan.selected;
        f.dark = plan.dark;
        plan.items.append(item);
    }
    plan.empty = model_->emptyText();
    plan.tips = settings.quickSwitcherTips();
    plan.page = model_->page().has_value();
    return plan;
}

// Returns true when the standing widgets can show the new plan, after patching them where needed.
// On false nothing has been changed, and the caller has to build.
bool SpacePickerView::reuse(const Plan& plan) {
    // Equal sizes are needed before the loop, which reads both lists at the same positions.
    if (!builtPlan_ || !column_ || builtPlan_->items.size() != plan.items.size()) return false;
    // Only the relative times of visits may have moved on: their rows are drawn again in place.
    Plan rest = plan;
    QList<int> patched;
    for (int i = 0; i < plan.items.size(); ++i) {
        const Plan::Item& was = builtPlan_->items[i];
        Plan::Item& now = rest.items[i];
        if (was == now) continue;
        // A subline that appears or goes away changes the row's height, which setFields does not
        // lay out again, so that case needs a full build.
        if (was.kind != Plan::Item::Kind::spaceRow || now.kind != was.kind ||
            was.space.subline.has_value() != now.space.subline.has_value())
            return false;
        // Puts the old subline into the copy, so the comparison after the loop sees only the other
        // differences. A new visit time alone passes; a new time together with a new note mark
        // fails there.
        now.space.subline = was.space.subline;
        patched.append(i);
    }
    if (!(rest == *builtPlan_)) return false;
    // Widgets are touched only once the whole plan has passed, so a refusal never leaves some rows
    // patched and others not.
    for (int i : std::as_const(patched))
        if (auto* row = qobject_cast<SpacePickerRow*>(rowWidgets_.value(plan.items[i].index)))
            row->setFields(plan.items[i].space);
    *builtPlan_ = plan;
    // As a fresh build's highlight would be placed once laid out.
    if (highlight_ && highlightedRow_) highlightRect_ = highlightedRow_->geometry();
    return true;
}

void SpacePickerView::rebuild() {
    // Cleared first, so a change signalled during the work below can post a further rebuild.
    rebuildPending_ = false;
    const Plan next = plan();
    if (!reuse(next)) build(next);
    // Set after build, which compares the old value with the new mode to decide whether to keep
    // the scroll position. eventFilter also relies on it to tell a fresh list from a moved
    // selection.
    builtMode_ = model_->viewMode();
    if (pendingScroll_) {
        applyScroll(*pendingScroll_);
        pendingScroll_.reset();
    }
    keyView_->setAccessibleName(listName());
    announceChosenRow();
    update();
}

void SpacePickerView::build(const Plan& plan) {
    using Kind = Plan::Item::Kind;
    const bool isDark = plan.dark;
    // Read from the old scroll area before it is replaced, to be put back at the end if the tab is
    // the same.
    const int scrollValue = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
    if (column_) {
        // Hidden at once so the old and new columns do not show together. deleteLater frees it,
        // with its rows and highlight, only after control is back in the event loop.
        column_->hide();
        column_->deleteLater();
    }
    // The old rows are about to go, so no lookup may find them from here on.
    rowWidgets_.clear();
    builtPlan_ = std::make_unique<Plan>(plan);

    auto* column = new QWidget(this);
    column_ = column;
    // The view has no layout of its own, so the column is placed by hand here and in resizeEvent.
    column->setGeometry(rect());
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(4);

    if (plan.mruTip) {
        auto* holder = new QWidget;
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(12, 2, 12, 8);
        l->addWidget(new MRUTipBanner(
            isDark, [] { SpaceSwitcher::shared().openDockSettings(); },
            [] { SpaceSwitcher::shared().setHasAcknowledgedMRUTip(true); }));
        layout->addWidget(holder);
    }

    auto* header = new SwitcherHeader(plan.searchText, plan.tabs, plan.mode, isDark);
    header->onClear = [this] { model_->setSearchText(QString()); };
    header->onSelectTab = [this](PickerViewMode m) { model_->selectTab(m); };
    layout->addWidget(header);
    layout->addWidget(divider(isDark, 0, 0, 0));

    if (plan.last) {
        auto* holder = new QWidget;
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(6, 6, 6, 0);
        auto* row = new LastSpaceRow(*plan.last);
        row->onClick = [this] { model_->switchToLastSpace(); };
        l->addWidget(row);
        layout->addWidget(holder);
        layout->addWidget(divider(isDark, 12, 6, 6));
    }

    auto* scroll = new QScrollArea;
    scroll_ = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area from taking the keyboard focus away from the key view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content takes the viewport's width, and from that width each row works out its height.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This hides the bar only; applyScroll can still move the list.
    if (plan.scrollBarOff) scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);

    const SwitcherPalette palette{isDark};
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(6, 6, 6, 6);
    list->setSpacing(2);
    setAccessibleRole(content, QAccessible::List);
    content->setAccessibleName(listName());
    list_ = content;
    for (const Plan::Item& item : plan.items) {
        switch (item.kind) {
        case Kind::displayLabel:
            list->addWidget(textLabel(QStringLiteral("Display %1").arg(item.displayIndex), SwitcherPalette::font(11, 500),
                                      palette.secondary(), QMargins(8, item.displayIndex < 2 ? 0 : 8, 8, 4)));
            break;
        case Kind::section: {
            QFont caption = SwitcherPalette::font(10, 700);
            caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
            list->addWidget(textLabel(item.section, caption, palette.secondary(), QMargins(8, 8, 8, 4)));
            break;
        }
        case Kind::divider: list->addWidget(divider(isDark, 8, 6, 6)); break;
        case Kind::spaceRow: {
            // A copy for the callbacks to hold: the plan is a local of rebuild and is gone by the
            // time the row is clicked.
            const SpaceInfo s = item.space.space;
            auto* row = new SpacePickerRow(item.space);
            row->setProperty(kRowIndex, item.index);
            // Without tracking, moves arrive only while a button is held, and hovering could not
            // select the row.
            row->setMouseTracking(true);
            row->installEventFilter(this);
            row->onClick = [this, s] { model_->clickSpaceRow(s); };
            row->onContextMenu = [this, s](QPoint at) {
                QMenu menu;
                const bool inactive = SettingsManager::shared().isInactive(s.id);
                QAction* action =
                    menu.addAction(inactive ? QStringLiteral("Mark Active") : QStringLiteral("Mark Inactive (dim)"));
                if (menu.exec(at) == action) model_->toggleInactive(s.id);
            };
            rowWidgets_.insert(item.index, row);
            list->addWidget(row);
            break;
        }
        case Kind::windowRow: {
            const WindowTabRow& r = item.window.row;
            const int index = item.index;
            auto* view = new WindowTabRowView(item.window);
            view->setProperty(kRowIndex, index);
            view->setMouseTracking(true);
            view->installEventFilter(this);
            // A click on a layout row only selects it, as arranging has its own smart and manual
            // callbacks. Other window rows act on the click. The captures copy the row or layout,
            // even though r is a reference.
            if (r.kind == WindowTabRow::Kind::layout && r.layout) {
                const WindowGridLayout l = *r.layout;
                view->onClick = [this, index] { model_->selectRow(index); };
                view->onSmart = [this, l] { model_->smartArrangeAfterClosing(l); };
                view->onManual = [this, l] { model_->manualArrangeAfterClosing(l); };
            } else {
                view->onClick = [this, r] { model_->performWindowRow(r); };
            }
            rowWidgets_.insert(index, view);
            list->addWidget(view);
            break;
        }
        }
    }
    // A missing index gives null, as for the last-Space row at -1 or an empty list, and no
    // highlight is made.
    if (QWidget* selected = rowWidgets_.value(plan.selected)) {
        std::optional<QColor> badge;
        if (auto* row = qobject_cast<SpacePickerRow*>(selected)) badge = row->fields().badgeColor;
        // A child of the content but not in its layout, so it can lie behind a row and be moved
        // freely while still scrolling with the list.
        auto* highlight = new SelectionHighlight(palette.selectionFill(badge), content);
        highlight->lower();
        // Starts where the previous highlight stood. When the layout then places the chosen row,
        // eventFilter moves it on from there, so the glide survives the change of widgets.
        if (highlightRect_) highlight->setGeometry(*highlightRect_);
        highlight_ = highlight;
        highlightedRow_ = selected;
        // Space and window rows already have this filter. Qt does not call it twice for being
        // installed again.
        selected->installEventFilter(this);
    }
    if (!plan.empty.isEmpty())
        list->addWidget(textLabel(plan.empty, SwitcherPalette::font(13), palette.secondary(), QMargins(0, 20, 0, 20),
                                  Qt::AlignCenter));
    // Takes up the spare height, so a short list stays at the top and its rows are not stretched.
    list->addStretch(1);

    scroll->setWidget(content);
    // setWidget turns this back on, so the earlier call alone would not be enough.
    content->setAutoFillBackground(false);  // the panel's own background shows through
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    PanelScrollBars::apply(scroll, [] { return SwitcherTheme::current().textPrimary(); });
    // The stretch of 1 gives the list all the height left over, which keeps the footer at the
    // bottom edge.
    layout->addWidget(scroll, 1);

    if (plan.tips) layout->addWidget(new KeyHintsFooter(plan.mode == PickerViewMode::windows, isDark));

    column->setVisible(!plan.page);
    column->show();
    // The stacking order matters: the page host above the column, so a page covers the list, and
    // the key view at the bottom, so it takes no clicks meant for rows.
    column->raise();
    pageHost_->raise();
    keyView_->lower();
    // Lays out now and not at a later event, ahead of restoring the scroll value, which the scroll
    // bar limits to its range.
    layout->activate();

    // A tab change brings a fresh list; otherwise keep the scroll position.
    if (builtMode_ == plan.mode) scroll->verticalScrollBar()->setValue(scrollValue);
}

QString SpacePickerView::listName() const { return rawValue(model_->viewMode()); }

void SpacePickerView::announceChosenRow() {
    // Each move of the selection, on any tab, is read out as the row now chosen; a rebuild
    // that chose nothing new says nothing.
    QWidget* row = rowWidgets_.value(model_->selectedIndex());
    // Leaves before announced_ is set, so a row chosen while the view is hidden or under a page
    // can still be read out later.
    if (!row || !isVisible() || model_->page()) return;
    // Tab, index and name together decide what is new: the same index on another tab, or a renamed
    // row at the same index, is announced again.
    const QString said = listName() + QLatin1Char('/') + QString::number(model_->selectedIndex()) + QLatin1Char('/') +
                         row->accessibleName();
    if (said == announced_) return;
    announced_ = said;
    announceCurrentItem(list_, row);
}

void SpacePickerView::applyScroll(const SpacePickerModel::ScrollRequest& request) {
    QWidget* row = rowWidgets_.value(request.index);
    if (!row || !scroll_) return;
    // Brings the positions and heights of the rows up to date before they are used below.
    scroll_->widget()->layout()->activate();
    if (request.centre) {
        // A row at y 400 and 40 high has its centre at 420; in a viewport 300 high the value
        // becomes 270. The scroll bar limits values outside its range, so rows near either end
        // stay off centre.
        const int centre = row->y() + row->height() / 2;
        scroll_->verticalScrollBar()->setValue(centre - scroll_->viewport()->height() / 2);
    } else {
        // Zero margins scroll just far enough to show the row, and not at all if it is already in
        // view.
        scroll_->ensureWidgetVisible(row, 0, 0);
    }
}

void SpacePickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After a reopen only the first show event does this work; later ones keep the selection and
    // the scroll position.
    if (shownOnce_) return;
    shownOnce_ = true;
    model_->firstShown();
    pendingScroll_ = SpacePickerModel::ScrollRequest{model_->selectedIndex(), true, false};
    // Called directly and not posted, so the first frame already has the right content. After a
    // prepare with the same result, reuse makes this cheap.
    rebuild();
}

void SpacePickerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (keyView_) keyView_->setGeometry(rect());
    if (column_) column_->setGeometry(rect());
    // The page host leaves 4 points free at the top, the same as the spacing the column starts
    // with.
    if (pageHost_) pageHost_->setGeometry(rect().adjusted(0, 4, 0, 0));
}

// Serves the key view's focus, the chosen row's geometry and hover over the rows. It consumes
// nothing, so the watched widgets still get their events.
bool SpacePickerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == keyView_ && event->type() == QEvent::FocusIn) {
        announced_.clear();
        // After Qt has told of the list's focus, so the row is what is heard last.
        QPointer<SpacePickerView> self(this);
        // The guarded pointer covers the case where the view is destroyed before the posted call
        // runs.
        platform::Platform::current().scheduler->post([self] { if (self) self->announceChosenRow(); }, this);
    }
    // The highlight follows its row once the list has laid it out, gliding from where the
    // previous one stood.
    if (watched == highlightedRow_ && highlight_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QRect target = highlightedRow_->geometry();
        // Glides only within one list and from a known earlier place. After a tab change or a
        // reopening the highlight jumps to its row.
        if (highlightRect_ && *highlightRect_ != target && builtMode_ == model_->viewMode())
            Motion::animate(highlight_, "geometry", target, selectionCurve());
        else
            highlight_->setGeometry(target);
        // Stores the goal and not the place reached so far, so a repeated event with the same
        // geometry is not taken for a new move.
        highlightRect_ = target;
    }
    if (event->type() == QEvent::MouseMove) {
        // Other watched widgets, such as the key view, lack the property, and their moves are
        // ignored.
        const QVariant index = watched->property(kRowIndex);
        if (index.isValid()) model_->selectFromHover(index.toInt(), QCursor::pos());
    }
    return QWidget::eventFilter(watched, event);
}

void SpacePickerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SwitcherPalette palette{dark()};
    QPainterPath shape;
    // The view's background is translucent, so the area outside these rounded corners stays clear.
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(shape, palette.panelBackground());
    p.setPen(QPen(palette.hairline(), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
}

}  // namespace wendlow

#include "moc_SpacePickerView.cpp"
