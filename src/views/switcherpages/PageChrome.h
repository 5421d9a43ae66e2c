#pragma once

#include "views/common/AccessibleControls.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SwitcherTheme.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace wendlow {

// The top row of every switcher page: "‹ parent" (back), "/", the title on one line, and the
// "Esc back" hint, over a hairline.
class SwitcherPageHeader : public QWidget {
    Q_OBJECT
public:
    SwitcherPageHeader(const QString& parent, const QString& title, const SwitcherTheme& theme,
                       std::function<void()> onBack, QWidget* parentWidget = nullptr);
    QAbstractButton* backButton() const { return back_; }
    QString title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SwitcherTheme theme_;
    QString title_;
    QAbstractButton* back_ = nullptr;
};

// The caption over a section of an edit page.
class PageSectionLabel : public QLabel {
    Q_OBJECT
public:
    PageSectionLabel(const QString& text, const SwitcherTheme& theme, QWidget* parent = nullptr);
};

// A selectable row of a list page: a picture, the title (and subtitle), trailing text, and "↩"
// on the selected row. Only `selected` changes its look; a click anywhere runs the action. An
// item of the page's list to assistive tools, chosen while selected.
class PageListRow : public QAbstractButton, public AccessibleControl {
    Q_OBJECT
public:
    // Draws the row's picture into the frame it is given.
    using Leading = std::function<void(QPainter&, const QRectF&)>;
    PageListRow(const QString& title, std::optional<QString> trailing, std::optional<QString> subtitle,
                bool selected, const SwitcherTheme& theme, Leading leading, QSizeF leadingSize,
                std::function<void()> action, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QString title() const { return title_; }
    std::optional<QString> trailing() const { return trailing_; }
    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { click(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::optional<QString> trailing_;
    std::optional<QString> subtitle_;
    bool selected_;
    SwitcherTheme theme_;
    Leading leading_;
    QSizeF leadingSize_;
};

// The query of a list page as text (the page's keys edit it; there is no text field), with a
// clear button that shows and takes clicks only while the query is not empty.
class PageSearchRow : public QWidget {
    Q_OBJECT
public:
    PageSearchRow(const QString& placeholder, const SwitcherTheme& theme, std::function<void()> onClear,
                  QWidget* parent = nullptr);
    void setQuery(const QString& query);
    QString query() const { return query_; }
    // Where the clear button is, in the row's coordinates; it takes clicks only with a query.
    QRectF clearButtonRect() const;
    bool clearButtonVisible() const { return !query_.isEmpty(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF field() const;
    QString query_;
    QString placeholder_;
    SwitcherTheme theme_;
    std::function<void()> onClear_;
};

// Key hints spread evenly across the page's width under a hairline: key text, then its label.
// Hints that do not fit on one line flow onto the next, and the footer grows to hold them.
class PageFooter : public QWidget {
    Q_OBJECT
public:
    using Hints = QList<QPair<QString, QString>>;
    PageFooter(Hints hints, const SwitcherTheme& theme, QWidget* parent = nullptr);
    // Where each hint (key and label together) is drawn at the current width, or at `width`.
    QList<QRectF> hintRects() const;
    QList<QRectF> hintRects(int width) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr double kSide = 14, kPadding = 8, kLeastGap = 6, kLineGap = 2;
    Hints hints_;
    SwitcherTheme theme_;
};

// The scrolling column of a list page's rows, 2 pt apart inside 8 pt of padding, over the
// page's own background. The selected row is kept in the middle, moved there with the
// switcher's spring.
class PageList : public QScrollArea {
    Q_OBJECT
public:
    using MakeRow = std::function<PageListRow*(int index, QWidget* parent)>;
    explicit PageList(QWidget* parent = nullptr);

    // Replaces the rows with `count` new ones.
    void setRows(int count, const MakeRow& make);
    // Marks the row at `index` selected (and no other) and scrolls it to the middle.
    void setSelected(int index);
    QList<PageListRow*> rows() const;

private:
    QWidget* list_ = nullptr;
    QPointer<QAbstractAnimation> scrolling_;
    QPointer<PageListRow> announced_;
};

// The query and the selection of a list page, and the keys the list pages share.
class PageListState {
public:
    // The positions of the titles the query keeps (trimmed, lower-cased, a substring).
    static QList<int> filter(const QStringList& titles, const QString& query);

    int selected = 0;
    QString query;

    // Wraps at both ends; nothing on an empty list.
    void move(int delta, int count);
    void setQuery(const QString& text);
    void appendLetter(const QString& letter);
    // A space only after some text.
    void appendSpace();
    // Empties the query; false when it was empty already (the page goes back then).
    bool clearQuery();
    // Removes the last character; false when the query was empty (the page goes back then).
    bool deleteLast();

    // The keys every list page shares: Up/Down move, Left and (an empty query's) Escape and
    // Backspace go back, letters and Space type; `changed` after each change.
    KeyEventHandling keys(std::function<int()> count, std::function<void()> onBack, std::function<void()> changed);
};

// A one-line text of a page in the system font.
QLabel* pageLabel(const QString& text, double points, int weight, const QColor& color, QWidget* parent);

// A part of a page drawn and clicked through closures, so each part stays a few lines. A size
// of 0 leaves that direction to the layout.
class PagePainted : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    using Click = std::function<void(QPointF)>;
    PagePainted(QSize size, Paint paint, Click click, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Paint paint_;
    Click click_;
};

// A rounded rectangle filled and outlined (either left out when transparent or of width 0).
void paintRoundedRect(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& stroke,
                      double strokeWidth);

// Fills a page with the theme's background, so the switcher's list does not show through.
void paintPageBackground(QWidget& page, const SwitcherTheme& theme);

// The edit pages keep the panel's keyboard in step with their focus: on the next turn of the
// main queue, the page's text field (with its text selected) or the page's key view.
void scheduleSwitcherPageFocus(bool textField);
void applySwitcherPageFocus(bool textField);
// The page's key view takes the keyboard at once.
void focusPageKeyView();
// A list page takes the keyboard 0.05 s after it is shown.
void scheduleListPageFocus(double delay = 0.05);

}  // namespace wendlow
