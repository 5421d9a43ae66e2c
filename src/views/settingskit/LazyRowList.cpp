/*
 * Keeps a sparse set of row widgets for a long column and places them from computed offsets.
 * Showing, moving or resizing the list or an ancestor leads to placeRows(), which finds the
 * visible part, releases far rows and builds near ones through ensureRow(). Offsets come from
 * classHeight(), which measures one sample row per height class and width. On a new source the
 * built rows pass through spare_, where ensureRow() can take them back by key.
 */
#include "views/settingskit/LazyRowList.h"

#include <QEvent>

#include <algorithm>

namespace wendlow {

namespace {

// How far past what is shown rows are built ahead, and past which built rows are let go.
constexpr int kMinimumLead = 300;

int measuredHeight(QWidget* row, int width) {
    // A negative height for width means the row has no answer, so its size hint is used instead.
    // The row's own minimum and maximum still apply.
    int height = row->hasHeightForWidth() ? row->heightForWidth(width) : -1;
    if (height < 0) height = row->sizeHint().height();
    return std::clamp(height, row->minimumHeight(), row->maximumHeight());
}

}  // namespace

LazyRowList::LazyRowList(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LazyRowList::setSource(Source source) {
    // The keys the rows were built under: the old source may already read the new content.
    for (const auto& [index, row] : built_) spare_.insert(rowKeys_.value(row), row);
    built_.clear();
    source_ = std::move(source);
    // Offsets depend on the old source's rows and must go. classHeights_ stays, as its keys
    // include the family.
    offsets_.clear();
    updateGeometry();
    // This takes matching rows back out of spare_. While the list is hidden it returns early, so
    // the old rows are released below.
    placeRows();
    // Rows no new index took are gone.
    const QList<QWidget*> unused = spare_.values();
    spare_.clear();
    for (QWidget* row : unused) release(row);
}

void LazyRowList::discardRows() {
    // Nothing is rebuilt here; rows come back when a later call needs them.
    for (const auto& [index, row] : built_) release(row);
    built_.clear();
    for (QWidget* row : std::as_const(spare_)) release(row);
    spare_.clear();
    classHeights_.clear();
    offsets_.clear();
    minimumWidth_ = 0;
    updateGeometry();
}

void LazyRowList::release(QWidget* row) {
    // The key goes now because the widget itself lives on until the event loop deletes it.
    rowKeys_.remove(row);
    row->hide();
    row->deleteLater();
}

QWidget* LazyRowList::ensureRow(int index) {
    if (index < 0 || index >= source_.count) return nullptr;
    if (const auto found = built_.find(index); found != built_.end()) return found->second;
    QWidget* row = nullptr;
    const QString key = source_.key ? source_.key(index) : QString();
    if (!spare_.isEmpty() && source_.key) {
        // Several spare rows may share a key, so each is tried until one still shows the content.
        // A source without keys reuses no rows.
        for (auto it = spare_.find(key); it != spare_.end() && it.key() == key; ++it) {
            if (!source_.stillShows || source_.stillShows(*it, index)) {
                row = *it;
                spare_.erase(it);
                break;
            }
        }
    }
    if (!row) {
        // build() must return a widget, as the result is used without a test. minimumWidth_ only
        // grows until discardRows() resets it.
        row = source_.build(index);
        row->setParent(this);
        minimumWidth_ = std::max(minimumWidth_, row->minimumSizeHint().width());
    }
    built_.emplace(index, row);
    rowKeys_.insert(row, key);
    return row;
}

int LazyRowList::classHeight(int index, int width) {
    const int heightClass = source_.heightClass ? source_.heightClass(index, width) : 0;
    const HeightKey key{source_.family, width, heightClass};
    if (const auto found = classHeights_.constFind(key); found != classHeights_.constEnd()) return *found;
    // Resizing adds entries for each new width, so the cache is emptied once it passes 64; the
    // cost is measuring again.
    if (classHeights_.size() > 64) classHeights_.clear();
    // The first row met of a class is built as its sample, so 5000 rows in three classes need at
    // most three samples at one width.
    const int height = measuredHeight(ensureRow(index), width);
    classHeights_.insert(key, height);
    return height;
}

const QList<int>& LazyRowList::offsets(int width) {
    if (const auto found = offsets_.constFind(width); found != offsets_.constEnd()) return *found;
    if (offsets_.size() > 8) offsets_.clear();
    // Rows 30, 30 and 50 high give 0, 30, 60, 110. The extra last entry is the total and lets row
    // i's height be tops[i + 1] - tops[i]; an empty list gives just 0.
    QList<int> tops;
    tops.reserve(source_.count + 1);
    int y = 0;
    for (int i = 0; i < source_.count; ++i) {
        tops.append(y);
        y += classHeight(i, width);
    }
    tops.append(y);
    return *offsets_.insert(width, tops);
}

QWidget* LazyRowList::row(int index) {
    QWidget* row = ensureRow(index);
    if (row) {
        // A row far from the visible part is placed too, but a later placeRows() may release it,
        // so the pointer should not be held for long.
        row->setGeometry(rowRect(index));
        row->setVisible(true);
    }
    return row;
}

QList<QWidget*> LazyRowList::allRows() {
    QList<QWidget*> rows;
    for (int i = 0; i < source_.count; ++i) rows.append(row(i));
    return rows;
}

QRect LazyRowList::rowRect(int index) {
    const QList<int>& tops = offsets(width());
    if (index < 0 || index >= source_.count) return {};
    return QRect(0, tops[index], width(), tops[index + 1] - tops[index]);
}

QSize LazyRowList::sizeHint() const {
    // Before the list has a width, the height is worked out for at least 400.
    const int w = width() > 0 ? width() : std::max(minimumWidth_, 400);
    return {std::max(minimumWidth_, 1), heightForWidth(w)};
}

QSize LazyRowList::minimumSizeHint() const { return {minimumWidth_, 0}; }

int LazyRowList::heightForWidth(int width) const {
    // Measuring builds sample rows; the rows shown do not change.
    return const_cast<LazyRowList*>(this)->offsets(width).constLast();
}

bool LazyRowList::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        watchAncestors();
        placeRows();
        break;
    case QEvent::ParentChange:
        watchAncestors();
        break;
    case QEvent::Resize:
    case QEvent::Move:
        placeRows();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool LazyRowList::eventFilter(QObject*, QEvent* event) {
    // Scrolling moves an ancestor; resizing the window resizes them.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) placeRows();
    // The events are only observed, so the ancestors still receive them.
    return false;
}

void LazyRowList::watchAncestors() {
    // Filters on the old ancestors are removed first, since the list may have moved to another
    // parent. An ancestor deleted meanwhile reads as null.
    for (const QPointer<QWidget>& w : std::as_const(watched_))
        if (w) w->removeEventFilter(this);
    watched_.clear();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
        if (w->isWindow()) break;
    }
}

QRect LazyRowList::shownArea() const {
    if (!isVisible()) return {};
    QRect area = rect();
    QPoint origin;  // this list's origin in the coordinates of `w`'s parent
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        // Each ancestor's rectangle is brought into the list's coordinates and cuts the area down.
        // A list at y = -500 in a viewport 400 high shows its points 500 to 899.
        area &= w->parentWidget()->rect().translated(-origin);
    }
    return area;
}

void LazyRowList::placeRows() {
    // Placing rows can send events that lead back here; the flag stops built_ from being changed
    // in the middle of a pass.
    if (placing_ || source_.count == 0) return;
    const QRect shown = shownArea();
    if (shown.isEmpty()) return;
    placing_ = true;
    const int lead = std::max(shown.height(), kMinimumLead);
    // A copy, so clearing offsets_ during the pass cannot take the list away.
    const QList<int> tops = offsets(width());
    auto first = [&tops](int y) {
        // Finds the last row starting at or above y, leaving out the total. With tops 0, 30, 60, a
        // y of 45 gives row 1, one above the list gives 0 and one below it gives the last row.
        return int(std::max<qsizetype>(std::upper_bound(tops.begin(), tops.end() - 1, y) - tops.begin() - 1, 0));
    };
    const int from = first(shown.top() - lead), to = first(shown.bottom() + lead);
    // Rows are kept further out than they are built, so small scrolls back and forth do not
    // rebuild them. With 1000 to 1399 shown, rows are built for 600 to 1799 and kept for -200 to
    // 2599.
    const int keepFrom = first(shown.top() - 3 * lead), keepTo = first(shown.bottom() + 3 * lead);
    // The window's focus stays where it is, also while the window is not active.
    QWidget* focus = window()->focusWidget();
    for (auto it = built_.begin(); it != built_.end();) {
        const bool far = it->first < keepFrom || it->first > keepTo;
        // A row holding the focused widget stays however far it is, as releasing it would lose the
        // focus.
        if (far && !(focus && it->second->isAncestorOf(focus))) {
            release(it->second);
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = from; i <= to && i < source_.count; ++i) ensureRow(i);
    // Kept rows are placed again too, since a new width or source may have moved them.
    for (const auto& [index, row] : built_) {
        row->setGeometry(0, tops[index], width(), tops[index + 1] - tops[index]);
        row->setVisible(true);
    }
    placing_ = false;
}

}  // namespace wendlow

#include "moc_LazyRowList.cpp"
