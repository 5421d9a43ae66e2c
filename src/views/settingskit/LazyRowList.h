#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

namespace wendlow {

// A column of rows, edge to edge without spacing, that builds a row only while it lies on
// screen or near it (inside whatever scroll areas hold the list), so a list of thousands of
// rows costs what the window shows. Rows of one height class share one measured height at a
// given width, so the column's height is known without building every row. A row built for a
// key is kept when the next set of rows offers the same key with the same content.
class LazyRowList : public QWidget {
    Q_OBJECT
public:
    struct Source {
        int count = 0;
        // Sources of one family build equally high rows for a class at a given width, so
        // heights measured for one carry over to the next.
        int family = 0;
        // Rows of one class are equally high at a given width; none: all are.
        std::function<int(int index, int width)> heightClass;
        // Which thing the row shows (kept rows are found by it).
        std::function<QString(int index)> key;
        // Whether a kept row of the same key still shows what `index` holds; none: it does.
        std::function<bool(QWidget* row, int index)> stillShows;
        std::function<QWidget*(int index)> build;
    };

    explicit LazyRowList(QWidget* parent = nullptr);

    // Shows a new set of rows; built rows that still show what their key holds are kept.
    void setSource(Source source);
    // Forgets every built row and every measured height (after a change of appearance).
    void discardRows();

    int count() const { return source_.count; }
    // The row at `index`, built now when it is not; nullptr outside the list.
    QWidget* row(int index);
    // Every row in order, building those not built yet.
    QList<QWidget*> allRows();
    // The rows built now.
    int builtCount() const { return int(built_.size()); }
    // Where row `index` lies at the current width.
    QRect rowRect(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ensureRow(int index);
    int classHeight(int index, int width);
    const QList<int>& offsets(int width);
    void watchAncestors();
    // The part of the list a user can see now, in its own coordinates (empty while hidden).
    QRect shownArea() const;
    // Builds and places the rows near what is shown, lets go of those far from it.
    void placeRows();
    void release(QWidget* row);

    Source source_;
    std::map<int, QWidget*> built_;
    QMultiHash<QString, QWidget*> spare_;
    QHash<QWidget*, QString> rowKeys_;  // the key each built or spare row was built under
    struct HeightKey {
        int family, width, heightClass;
        bool operator==(const HeightKey&) const = default;
        friend size_t qHash(const HeightKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.family, key.width, key.heightClass);
        }
    };
    QHash<HeightKey, int> classHeights_;
    QHash<int, QList<int>> offsets_;            // width → row tops, then the total
    int minimumWidth_ = 0;
    QList<QPointer<QWidget>> watched_;
    bool placing_ = false;
};

}  // namespace wendlow
