#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <optional>

class QPainter;
class QLabel;

namespace wendlow {

class WindowTilingManager;

// The pieces the arrange control is drawn with.
namespace tilingmenu {

// A plain (borderless) button drawn by a function; hovered and pressed states darken it.
class PaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PaintedButton(QWidget* parent = nullptr);
    std::function<void(QPainter&, const QRectF&, const PaintedButton&)> painter;
    bool hovered() const { return underMouse(); }
    QSize sizeHint() const override { return minimumSize().expandedTo(QSize(24, 24)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The tone of the settings page shown, else the app accent.
QColor controlTint();
QColor secondaryColor();
QFont uiFont(double points, int weight = QFont::Normal);
// One half of the split button: rounded on the left (`leading`) or the right side.
void paintHalfCapsule(QPainter& painter, const QRectF& rect, const QColor& fill, double radius, bool leading,
                      const QAbstractButton& button);

QLabel* headline(const QString& text, QWidget* parent);
QLabel* caption(const QString& text, QWidget* parent);
QLabel* sectionHeader(const QString& text, QWidget* parent);
QWidget* divider(QWidget* parent);

// Three equal columns of layout tiles in a scroll area at most `maxHeight` high. The tile of
// `selected`'s id is selected and shows `selected`'s cells.
QWidget* layoutGrid(const QList<WindowGridLayout>& layouts, const std::optional<WindowGridLayout>& selected,
                    int maxHeight, std::function<void(const WindowGridLayout&)> choose, QWidget* parent);
// One row of the arrange-once short list.
QWidget* choiceRow(const WindowGridLayout& layout, const QString& subtitle, bool checkmark,
                   std::function<void(const WindowGridLayout&)> choose, QWidget* parent);

}  // namespace tilingmenu

}  // namespace wendlow
