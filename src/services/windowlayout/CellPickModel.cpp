/*
 * Holds the picker's search state and turns it into choices. The view changes the query and the
 * highlight, filtered() derives the visible rows from them, and chooseSelected() hands one to the
 * controller's callback. The highlight is an index into the filtered rows, not into rows_, and
 * setSelected() stores it unchecked, so each user of it has to check the range.
 */
#include "services/windowlayout/CellPickModel.h"

#include <QRegularExpression>

#include <algorithm>

namespace wendlow {

namespace {

// Case and accents dropped, so "cafe" finds "Café".
QString folded(const QString& text) {
    // Decomposition splits "é" into "e" and a combining accent, which the loop then drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) out.append(c);
    return out.toCaseFolded();
}

}  // namespace

bool cellPickMatches(const CellPickRow& row, const QString& query) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = query.split(space, Qt::SkipEmptyParts);
    if (words.isEmpty()) return true;
    const QString app = folded(row.appName);
    const QString title = folded(row.title);
    // Words may match in different places: "cafe notes" finds an app "Café" with a window titled
    // "Notes".
    for (const QString& word : words) {
        const QString w = folded(word);
        if (!app.contains(w) && !title.contains(w)) return false;
    }
    return true;
}

CellPickModel::CellPickModel(qint64 cellNumber, QPointF anchor, QObject* parent)
    : QObject(parent), cellNumber_(cellNumber), anchor_(anchor) {}

void CellPickModel::setQuery(const QString& query) {
    query_ = query;
    emit queryChanged();
    // Comes last, so handlers of queryChanged still see the old highlight.
    setSelected(0);
}

void CellPickModel::setRows(const QList<CellPickRow>& rows) {
    rows_ = rows;
    emit rowsChanged();
}

void CellPickModel::setLoading(bool loading) {
    loading_ = loading;
    emit loadingChanged();
}

void CellPickModel::setSelected(qint64 selected) {
    selected_ = selected;
    emit selectedChanged();
}

void CellPickModel::setShown(bool shown) {
    shown_ = shown;
    emit shownChanged();
}

QList<CellPickRow> CellPickModel::filtered() const {
    QList<CellPickRow> rows;
    for (const CellPickRow& row : rows_)
        if (cellPickMatches(row, query_)) rows.append(row);
    return rows;
}

void CellPickModel::chooseSelected() {
    const QList<CellPickRow> rows = filtered();
    // Covers an empty list and a highlight left beyond the end by new rows.
    if (selected_ < 0 || selected_ >= rows.size()) return;
    if (onChoose) onChoose(rows[selected_]);
}

void CellPickModel::moveUp() {
    const qint64 n = filtered().size();
    if (n == 0) return;
    // The inner min pulls a stale highlight back: with 3 rows, 7 becomes 2, while 0 stays 0.
    setSelected(std::max<qint64>(0, std::min(selected_ - 1, n - 1)));
}

void CellPickModel::moveDown() {
    const qint64 n = filtered().size();
    if (n == 0) return;
    setSelected(std::max<qint64>(0, std::min(selected_ + 1, n - 1)));
}

void CellPickModel::choose(qint64 filteredIndex) {
    // An index out of range still moves the highlight, but chooses nothing.
    setSelected(filteredIndex);
    chooseSelected();
}

void CellPickModel::close() {
    if (onClose) onClose();
}

}  // namespace wendlow

#include "moc_CellPickModel.cpp"
