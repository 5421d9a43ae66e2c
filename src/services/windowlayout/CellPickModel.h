#pragma once

#include "services/layoutmodel/TileWindow.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

namespace wendlow {

// One window the cell picker lists.
struct CellPickRow {
    TileWindow window;
    QString appName;  // the app's name, else its bundle ID
    QString title;    // the window's title, else the app's name
    QIcon icon;       // the app's icon; null without one
};

// Whether a row matches every word of `query` (split at white space): each word occurs in the
// app name or the title, ignoring case and accents. A query without words matches every row.
bool cellPickMatches(const CellPickRow& row, const QString& query);

// The state of the open cell picker: the search, the listed windows and the highlighted row.
// The controller owns it; the view only reads it and calls its actions. Main thread only.
class CellPickModel : public QObject {
    Q_OBJECT
public:
    CellPickModel(qint64 cellNumber, QPointF anchor, QObject* parent = nullptr);

    const QString& query() const { return query_; }
    // Every assignment also puts the highlight back on the first row.
    void setQuery(const QString& query);
    const QList<CellPickRow>& rows() const { return rows_; }
    void setRows(const QList<CellPickRow>& rows);
    // True until the windows have been read.
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    // The highlighted row's index in `filtered()`.
    qint64 selected() const { return selected_; }
    void setSelected(qint64 selected);
    // Whether the card is shown; drives its appearing and disappearing.
    bool shown() const { return shown_; }
    void setShown(bool shown);

    // The 1-based number of the target cell.
    qint64 cellNumber() const { return cellNumber_; }
    // The point of the card toward the cell's badge (unit, y from the top).
    QPointF anchor() const { return anchor_; }

    // The rows matching the query, in order; computed anew on each call.
    QList<CellPickRow> filtered() const;
    // Calls `onChoose` with the highlighted row, if there is one.
    void chooseSelected();
    // The arrows: move the highlight within the filtered rows, never wrapping.
    void moveUp();
    void moveDown();
    // A click on a row of the filtered list.
    void choose(qint64 filteredIndex);
    // Escape.
    void close();

    std::function<void(const CellPickRow&)> onChoose;
    std::function<void()> onClose;

signals:
    void queryChanged();
    void rowsChanged();
    void loadingChanged();
    void selectedChanged();
    void shownChanged();

private:
    QString query_;
    QList<CellPickRow> rows_;
    bool loading_ = true;
    qint64 selected_ = 0;
    bool shown_ = false;
    qint64 cellNumber_;
    QPointF anchor_;
};

}  // namespace wendlow
