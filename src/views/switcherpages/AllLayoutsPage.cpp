/*
 * Lists the grid layouts, narrows them by a query and hands the chosen one to the matching
 * callback. Keys, clicks and the search row's clear action alter state_, and changed() then brings
 * the search row, the rows and the selection into line with it. Row indexes and act() both refer
 * to filtered(), so an index names the same layout in both only while the query stays the same.
 */
#include "views/switcherpages/AllLayoutsPage.h"
#include "views/common/AccessibleControls.h"
#include "views/common/KeyText.h"

#include "views/switcher/SpacePickerModel.h"
#include "views/windowsettings/SetupMiniPreview.h"

#include <QPainter>
#include <QVBoxLayout>

namespace wendlow {

AllLayoutsPage::AllLayoutsPage(QList<WindowGridLayout> layouts, const SwitcherTheme& theme,
                               std::function<void()> onBack, LayoutAction onSmart, LayoutAction onManual,
                               LayoutAction onEdit, QWidget* parent)
    : QWidget(parent), layouts_(std::move(layouts)), theme_(theme), onBack_(std::move(onBack)),
      onSmart_(std::move(onSmart)), onManual_(std::move(onManual)), onEdit_(std::move(onEdit)) {
    setObjectName(QStringLiteral("AllLayoutsPage"));
    auto back = [this] {
        if (onBack_) onBack_();
    };
    // The row count is passed as a function, so key handling sees the number of rows the current
    // query keeps and not the number at construction.
    KeyEventHandling keys = state_.keys([this] { return int(filtered().size()); }, back, [this] { changed(); });
    keys.onEnter = [this] { act(onSmart_, state_.selected); };
    keys.onShiftEnter = [this] { act(onManual_, state_.selected); };
    keys.onCmdEnter = [this] { act(onEdit_, state_.selected); };
    // 1 to 9 arrange with that row of the list; digits never reach the query.
    keys.onNumber = [this](int digit) {
        // Digit 1 is row 0, and 0 is ignored. A digit past the end is dropped in act(): with 3
        // rows kept, 5 becomes index 4 and nothing runs.
        if (digit >= 1) act(onSmart_, digit - 1);
    };
    // These keys do nothing here; taken so that none of them moves the focus off the page.
    keys.onCmdBackspace = [] {};
    keys.onCmdNumber = [](int) {};
    keys.onCmdArrow = [](int) {};
    keys.onCmdN = keys.onCmdT = keys.onCmdH = keys.onCmdD = keys.onCmdPeriod = [] {};
    keys.onPlus = keys.onMinus = [] {};
    keys.onTab = [](bool) {};
    keyView_ = KeyView::create(keys, this);
    // Puts the key view at the bottom of the stack, so that it does not cover the page's other
    // widgets.
    keyView_->lower();
    // The page's keys go here: assistive tools hear the page named when it takes them.
    setAccessibleRole(keyView_, QAccessible::List);
    keyView_->setAccessibleName(QStringLiteral("All layouts"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SwitcherPageHeader(QStringLiteral("Windows"), QStringLiteral("All layouts"), theme, back, this));
    search_ = new PageSearchRow(QStringLiteral("Search layouts"), theme,
                                [this] {
                                    state_.setQuery(QString());
                                    changed();
                                },
                                this);
    column->addWidget(search_);
    list_ = new PageList(this);
    column->addWidget(list_, 1);
    column->addWidget(new PageFooter({{QStringLiteral("↑↓"), QStringLiteral("move")},
                                      {keyText(QStringLiteral("↩")), QStringLiteral("arrange")},
                                      {keyText(QStringLiteral("⇧↩")), QStringLiteral("manual")},
                                      {keyText(QStringLiteral("⌘↩")), QStringLiteral("edit")},
                                      {QStringLiteral("Esc"), QStringLiteral("back")}},
                                     theme, this));
    // builtQuery_ starts as a lone newline to differ from the starting query, which makes this
    // first call build the rows.
    changed();
}

QList<WindowGridLayout> AllLayoutsPage::filtered() const {
    QStringList titles;
    for (const WindowGridLayout& l : layouts_) titles << l.title;
    QList<WindowGridLayout> kept;
    // The filter returns positions in titles, which was filled in the order of layouts_, so each
    // position fits both lists.
    for (int i : PageListState::filter(titles, state_.query)) kept << layouts_[i];
    return kept;
}

QList<PageListRow*> AllLayoutsPage::rows() const { return list_ ? list_->rows() : QList<PageListRow*>{}; }

void AllLayoutsPage::act(const LayoutAction& action, int index) {
    const QList<WindowGridLayout> list = filtered();
    // Covers an empty result, a selection beyond the rows and a callback that was not given.
    if (index < 0 || index >= list.size() || !action) return;
    action(list[index]);
}

void AllLayoutsPage::rebuildRows() {
    const QList<WindowGridLayout> list = filtered();
    list_->setRows(int(list.size()), [&](int i, QWidget* parent) {
        // The row's painter runs long after this function has returned, so it holds its own copies
        // of the layout, the apps and the colour.
        const WindowGridLayout layout = list[i];
        const QMap<int, QStringList> apps = layout.validApps();
        const QColor ink = theme_.textSecondary();
        return new PageListRow(
            layout.title, SpacePickerModel::layoutSubtitle(layout), std::nullopt, false, theme_,
            [layout, apps, ink](QPainter& p, const QRectF& r) { SetupMiniPreview::paint(p, r, layout.cells, apps, ink); },
            QSizeF(60, 34),
            [this, i] {
                state_.selected = i;
                // The query is unchanged here, so changed() only moves the selection and does not
                // rebuild the rows; the clicked row outlives its own click handler.
                changed();
                act(onSmart_, i);
            },
            parent);
    });
    builtQuery_ = state_.query;
}

void AllLayoutsPage::changed() {
    if (search_) search_->setQuery(state_.query);
    // Rows are rebuilt only for a new query. Moving the selection keeps the row widgets and only
    // marks another one.
    if (builtQuery_ != state_.query) rebuildRows();
    list_->setSelected(state_.selected);
}

void AllLayoutsPage::paintEvent(QPaintEvent*) { paintPageBackground(*this, theme_); }

}  // namespace wendlow

#include "moc_AllLayoutsPage.cpp"
