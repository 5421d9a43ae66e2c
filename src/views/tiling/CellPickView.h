#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace wendlow {

class CellPickModel;
class CellPickList;

// The cell picker's search field: Up, Down, Return and Escape act on the list; every other
// key edits the text.
class CellPickSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit CellPickSearchField(QWidget* parent = nullptr);
    std::function<void()> onUp, onDown, onReturn, onEscape;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The cell picker's card: a dark rounded card 320 wide with the search field and the cell's
// number on top, the screen's windows in the middle and the key hints below, in a 352 × 372
// view (16 of margin for the shadow). It reads the model and calls its actions.
class CellPickView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double presence READ presence WRITE setPresence)
public:
    static constexpr int kWidth = 352;
    static constexpr int kHeight = 372;
    static constexpr int kCardWidth = 320;
    static constexpr int kMargin = 16;

    CellPickView(CellPickModel* model, double rowHeight, QWidget* parent = nullptr);

    CellPickSearchField* searchField() const { return search_; }
    // The list of rows.
    QWidget* list() const;
    // Where the row highlight is drawn now, in the list's coordinates; none without one.
    std::optional<QRectF> highlightRect() const;
    // The text over the list zone: none while loading or when rows match.
    QString emptyText() const;

    // 0 hidden … 1 shown: the card fades in and grows out of its badge's direction from 0.86
    // of its size (only fades under reduce motion).
    double presence() const { return presence_; }
    void setPresence(double value);
    static constexpr double kHiddenScale = 0.86;
    // The card's scale now, and the point it grows from in the view.
    double scale() const;
    QPointF scaleAnchor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void modelChanged();
    void shownChanged();

    QPointer<CellPickModel> model_;
    CellPickSearchField* search_ = nullptr;
    CellPickList* list_ = nullptr;
    double presence_ = 0;
    double hiddenScale_ = kHiddenScale;
};

}  // namespace wendlow
