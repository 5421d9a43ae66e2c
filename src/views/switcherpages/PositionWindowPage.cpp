/*
 * Builds a searchable list of window positions for one window and hands the chosen tile to a
 * callback; the page itself moves no window. Digits, the search row's callback and row clicks
 * alter state_ and then go through changed(), which passes the query to the search row, rebuilds
 * the rows if they were built for another query, and sets the selection. Rows, selection and
 * apply() share one numbering, the index into filtered(), so rows and query have to stay in step.
 * A free function reads the focused window's title through the platform's window control.
 */
#include "views/switcherpages/PositionWindowPage.h"
#include "views/common/AccessibleControls.h"
#include "views/common/KeyText.h"

#include "platform/WindowControl.h"
#include "platform/Workspace.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/SymbolImages.h"
#include "views/switcher/SwitcherPalette.h"
#include "views/windowsettings/TileDiagram.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wendlow {

std::optional<QString> focusedWindowTitle(const std::optional<platform::RunningApp>& app,
                                          const platform::Platform& platform) {
    platform::WindowControl* control = platform.windowControl;
    // The checks run left to right: the pointer test has to precede isTrusted(), and permission is
    // settled before any application or window is asked about.
    if (!app || app->pid == 0 || !control || !control->isTrusted()) return std::nullopt;
    if (!control->application(app->pid)) return std::nullopt;  // it has gone
    const std::optional<platform::WindowHandle> window = control->focusedWindow(app->pid);
    if (!window) return std::nullopt;
    const std::optional<QString> title = control->title(*window);
    if (!title || title->isEmpty()) return std::nullopt;
    return title;
}

// Built once, on the first call, and then shared by reference. List order is display order, and
// filtered() uses the indexes of this list to get from a matching title back to its tile.
const QList<PositionWindowPage::Position>& PositionWindowPage::positions() {
    static const QList<Position> list{
        {WindowTile::left, QStringLiteral("Left half")},
        {WindowTile::right, QStringLiteral("Right half")},
        {WindowTile::top, QStringLiteral("Top half")},
        {WindowTile::bottom, QStringLiteral("Bottom half")},
        {WindowTile::topLeft, QStringLiteral("Top left")},
        {WindowTile::topRight, QStringLiteral("Top right")},
        {WindowTile::bottomLeft, QStringLiteral("Bottom left")},
        {WindowTile::bottomRight, QStringLiteral("Bottom right")},
        {WindowTile::leftThird, QStringLiteral("Left third")},
        {WindowTile::middleThird, QStringLiteral("Center third")},
        {WindowTile::rightThird, QStringLiteral("Right third")},
        {WindowTile::maximize, QStringLiteral("Maximize")},
        {WindowTile::center, QStringLiteral("Center")},
    };
    return list;
}

namespace {

// The window line: the app's icon (or a window symbol), its name and the window's title.
class WindowLine : public QWidget {
public:
    // Everything shown is copied at construction and there are no setters, so a different app,
    // title or theme needs a new WindowLine. The height is a 10 pixel gap above a 20 pixel line.
    WindowLine(const QString& app, const QIcon& icon, const QString& title, const SwitcherTheme& theme, QWidget* parent)
        : QWidget(parent), app_(app), icon_(icon), title_(title), theme_(theme) {
        setFixedHeight(10 + 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At a width of 400 the line runs from x 16 to 384 and y 10 to 30. The icon then covers x
        // 16 to 34, and the name starts at 42.
        const QRectF line(16, 10, width() - 32, height() - 10);
        const QRectF iconBox(line.left(), line.center().y() - 9, 18, 18);
        if (!icon_.isNull()) icon_.paint(&p, iconBox.toRect());
        else SymbolImages::draw(p, iconBox, QStringLiteral("macwindow"), 12, 400, theme_.textSecondary());
        double x = iconBox.right() + 8;
        const QFont name = SwitcherPalette::font(13, 600);
        const QFontMetricsF nm(name);
        // The name takes the room it needs up to the whole line, and the title gets only what is
        // left. A long name is therefore cut last, after the title has already gone.
        const double nameW = std::min(nm.horizontalAdvance(app_), line.right() - x);
        p.setFont(name);
        p.setPen(theme_.textPrimary());
        p.drawText(QRectF(x, line.top(), nameW, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   nm.elidedText(app_, Qt::ElideRight, nameW));
        x += nameW + 8;
        if (title_.isEmpty() || x >= line.right()) return;
        const QFont small = SwitcherPalette::font(12);
        p.setFont(small);
        p.setPen(theme_.textSecondary());
        // Eliding in the middle keeps both the start and the end of a long title readable.
        p.drawText(QRectF(x, line.top(), line.right() - x, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(small).elidedText(title_, Qt::ElideMiddle, line.right() - x));
    }

private:
    QString app_;
    QIcon icon_;
    QString title_;
    SwitcherTheme theme_;
};

}  // namespace

PositionWindowPage::PositionWindowPage(const QString& appName, const QIcon& appIcon, const QString& windowTitle,
                                       const SwitcherTheme& theme, std::function<void()> onBack,
                                       std::function<void(WindowTile)> onApply, QWidget* parent)
    : QWidget(parent), appName_(appName), windowTitle_(windowTitle), theme_(theme), onBack_(std::move(onBack)),
      onApply_(std::move(onApply)) {
    setObjectName(QStringLiteral("PositionWindowPage"));
    // The row count is a callback and not a number, because it changes with each edit of the
    // query.
    KeyEventHandling keys = state_.keys([this] { return int(filtered().size()); },
                                        [this] {
                                            if (onBack_) onBack_();
                                        },
                                        [this] { changed(); });
    keys.onEnter = [this] { apply(state_.selected); };
    // A digit is added to the search text here and does not pick a row by its number.
    keys.onNumber = [this](int digit) {
        state_.setQuery(state_.query + QString::number(digit));
        changed();
    };
    // The key view is not added to the layout below. Lowering it puts it beneath its siblings, so
    // it does not cover the visible parts of the page.
    keyView_ = KeyView::create(keys, this);
    keyView_->lower();
    // The page's keys go here: assistive tools hear the page named when it takes them.
    setAccessibleRole(keyView_, QAccessible::List);
    keyView_->setAccessibleName(QStringLiteral("Current window"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SwitcherPageHeader(QStringLiteral("Windows"), QStringLiteral("Current window"), theme,
                                             [this] {
                                                 if (onBack_) onBack_();
                                             },
                                             this));
    windowLine_ = new WindowLine(appName, appIcon, windowTitle, theme, this);
    windowLine_->setAccessibleName(windowLineAccessibleName());
    column->addWidget(windowLine_);
    search_ = new PageSearchRow(QStringLiteral("Search positions"), theme,
                                [this] {
                                    state_.setQuery(QString());
                                    changed();
                                },
                                this);
    column->addWidget(search_);
    list_ = new PageList(this);
    // The stretch of 1 gives the list the spare height, while the other parts of the column have
    // none.
    column->addWidget(list_, 1);
    column->addWidget(new PageFooter({{QStringLiteral("↑↓"), QStringLiteral("move")},
                                      {keyText(QStringLiteral("↩")), QStringLiteral("apply")},
                                      {QStringLiteral("Esc"), QStringLiteral("back")}},
                                     theme, this));
    // The wide-columns setting changes the third-column pictures.
    connect(&WindowTilingManager::shared(), &WindowTilingManager::wideColumnsChanged, this, [this] {
        builtQuery_ = QStringLiteral("\n");
        changed();
    });
    // Has to come last: changed() uses list_ without a null check. The first call also fills the
    // list, since builtQuery_ starts as a line break and the query does not.
    changed();
}

// Works the list out afresh from state_.query on each call, with nothing cached. The filter
// returns indexes into titles, which line up with positions() because both are in the same order.
QList<PositionWindowPage::Position> PositionWindowPage::filtered() const {
    QStringList titles;
    for (const Position& p : positions()) titles << p.title;
    QList<Position> kept;
    for (int i : PageListState::filter(titles, state_.query)) kept << positions()[i];
    return kept;
}

QString PositionWindowPage::windowLineAccessibleName() const {
    return QStringLiteral("Window: ") + appName_ + QLatin1Char(' ') + windowTitle_;
}

QList<PageListRow*> PositionWindowPage::rows() const { return list_ ? list_->rows() : QList<PageListRow*>{}; }

// The index counts within the filtered list, not within positions(). The range check makes Enter
// do nothing when no position matches or no row is selected.
void PositionWindowPage::apply(int index) {
    const QList<Position> list = filtered();
    if (index < 0 || index >= list.size()) return;
    if (onApply_) onApply_(list[index].tile);
}

// The outer lambda borrows the local list and flag by reference, so it is valid only during this
// call. The paint and click callbacks copy what they need, because the rows keep them afterwards.
void PositionWindowPage::rebuildRows() {
    const bool wide = WindowTilingManager::shared().wideColumns();
    const QList<Position> list = filtered();
    list_->setRows(int(list.size()), [&](int i, QWidget* parent) {
        const QRectF frame = unitFrame(list[i].tile, wide);
        const QColor tint = TileDiagram::tint(std::nullopt);
        return new PageListRow(
            list[i].title, std::nullopt, std::nullopt, false, theme_,
            [frame, tint](QPainter& p, const QRectF& r) { TileDiagram::paint(p, r, {frame}, false, tint); },
            QSizeF(34, 22),
            [this, i] {
                // The query is unchanged here, so changed() only moves the selection and does not
                // replace the row whose callback is running. apply() comes last, after the page's
                // own state is settled.
                state_.selected = i;
                changed();
                apply(i);
            },
            parent);
    });
    builtQuery_ = state_.query;
}

// Call this after each change to state_. The rows are rebuilt before the selection is set, so the
// selected index refers to the new rows; moving the selection alone skips the rebuild.
void PositionWindowPage::changed() {
    if (search_) search_->setQuery(state_.query);
    if (builtQuery_ != state_.query) rebuildRows();
    list_->setSelected(state_.selected);
}

void PositionWindowPage::paintEvent(QPaintEvent*) { paintPageBackground(*this, theme_); }

}  // namespace wendlow

#include "moc_PositionWindowPage.cpp"
