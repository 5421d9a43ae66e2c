#pragma once

#include "services/core/DynamicColor.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QScrollArea;

namespace wendlow {

// Small drawing pieces the automation pages and sheets share. Colours are resolved when a
// piece is built; the pages rebuild their content after a change of appearance.

// The page accent: the tone of the settings page on screen, else the app's accent.
QColor pageAccent();
// `color` at `opacity` of its alpha.
QColor withOpacity(QColor color, double opacity);

QLabel* automationLabel(const QString& text, double points, int weight, const QColor& color, QWidget* parent = nullptr);
void setWindowBackground(QWidget* widget, const DynamicColor& color);

// A widget on a rounded rectangle: a fill and an optional 1-point outline.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(double radius, const QColor& fill, const QColor& stroke = QColor(), QWidget* parent = nullptr);
    void setColors(const QColor& fill, const QColor& stroke = QColor());
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    QColor fill_;
    QColor stroke_;
};

// A plain borderless button of a symbol in a colour (optionally with a text after it).
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, double points, int weight, const QColor& color, const QString& text = {},
                 double textPoints = 11, QWidget* parent = nullptr);
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double points_;
    int weight_;
    QColor color_;
    double textPoints_;
};

// A symbol centred on a rounded square.
class SymbolSquare : public QWidget {
    Q_OBJECT
public:
    SymbolSquare(const QString& symbol, double points, double side, double radius, const QColor& symbolColor,
                 const QColor& fill, QWidget* parent = nullptr);
    QString symbol() const { return symbol_; }
    QColor symbolColor() const { return symbolColor_; }
    void setColors(const QColor& symbolColor, const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double points_;
    double radius_;
    QColor symbolColor_;
    QColor fill_;
};

// The Space's number in white on a 26 × 26 rounded square of its colour.
class SpaceNumberBadge : public QWidget {
    Q_OBJECT
public:
    SpaceNumberBadge(int number, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int number_;
    QColor color_;
};

// The add buttons of the editor's sections: "plus" and a text in the accent on a faint
// accent capsule.
class AddButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The full-width primary button of the sheets: white text on the accent while enabled, on
// grey while not.
class PrimaryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The vertical scroll area of the pages and sheets around `content`: frameless, never
// scrolling sideways, `content` resized to its width, the bar shown only while `content` is
// taller than the area. Area and content are on the window background, or the area is
// see-through (a popover's).
QScrollArea* automationScrollArea(QWidget* content, bool opaque = true);

// A one-point line in the border colour.
QWidget* automationDivider();

// A window-modal sheet over `parent`'s window, deleted when closed.
QDialog* makeAutomationSheet(QWidget* parent, const QString& title, const QSize& size);

// A header of a sheet: a title, a subtitle under it, then the trailing widgets.
QWidget* sheetHeader(const QString& title, QLabel* subtitle, const QList<QWidget*>& trailing);
// A plain text button in the secondary text colour ("Cancel", "Back").
QAbstractButton* plainTextButton(const QString& text);

// The Space's palette colour as the settings store gives it.
QColor spaceColor(qint64 spaceID, int indexOnDisplay);

}  // namespace wendlow
