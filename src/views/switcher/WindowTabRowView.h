#pragma once

#include "views/common/AccessibleControls.h"
#include "views/switcher/SwitcherPalette.h"
#include "views/switcher/WindowTabRow.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// One row of the Windows tab. A layout row shows the layout's miniature with its apps, title,
// count and either its digit or, selected, the "Smart ↩" and "Manual ⇧↩" pills; an action row
// shows its symbol, title, subtitle and trailing mark. An item of the Windows list to assistive
// tools, named by its title.
class WindowTabRowView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    struct Fields {
        WindowTabRow row;
        QString title;
        QString subtitle;           // the layout's count for layout rows
        std::optional<int> digit;   // layout rows at positions 0-8
        bool isSelected = false;
        bool dark = false;
        bool operator==(const Fields&) const = default;
    };

    explicit WindowTabRowView(const Fields& fields, QWidget* parent = nullptr);
    const Fields& fields() const { return fields_; }

    // A click on the row (layout rows: select; action rows: run).
    std::function<void()> onClick;
    std::function<void()> onSmart;
    std::function<void()> onManual;

    // The pills of a selected layout row, in row coordinates.
    QRectF smartPillRect() const;
    QRectF manualPillRect() const;
    static QString symbolName(WindowTabRow::Kind kind);
    // The pills' texts: the word and its key.
    static QString smartPillText();
    static QString manualPillText();

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override {
        if (onClick) onClick();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool isLayout() const { return fields_.row.kind == WindowTabRow::Kind::layout; }
    Fields fields_;
};

}  // namespace wendlow
