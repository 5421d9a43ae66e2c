#pragma once

#include "views/common/AccessibleControls.h"

#include "services/core/SpaceTracker.h"
#include "views/switcher/SwitcherPalette.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// One Space of the switcher's list: number badge, icon, name with "current" and the note mark,
// the last-visit line, the to-do pill, the current dot and the Return hint. Passive: the list
// gives every value and handles clicks. An item of the switcher's list to assistive tools,
// named for its Space.
class SpacePickerRow : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    struct Fields {
        SpaceTracker::SpaceInfo space;
        QString name;
        std::optional<QString> subline;
        bool isSelected = false;
        bool isCurrent = false;
        bool isInactive = false;
        bool hasNote = false;
        int openTodos = 0;
        std::optional<int> shortcutNumber;
        std::optional<QColor> badgeColor;
        std::optional<QString> customIcon;
        bool dark = false;
        bool fullSpaceNames = false;
        bool operator==(const Fields&) const = default;
    };

    explicit SpacePickerRow(const Fields& fields, QWidget* parent = nullptr);
    const Fields& fields() const { return fields_; }
    // New fields of the same height (a visit's relative time moved on): drawn again in place.
    void setFields(const Fields& fields);

    std::function<void()> onClick;
    std::function<void(QPoint globalPos)> onContextMenu;

    // "1 to-do", "2 to-dos"; empty for none.
    static QString todoText(int openTodos);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override {
        if (onClick) onClick();
    }
    // The digit its number badge shows.
    QStringList accessibleKeyBindings(const QString&) const override;
    // What the row shows beside the name, as one description: current, inactive, a note, its
    // open to-dos and the last-visit line.
    static QString describe(const Fields& fields);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The width left for the name at a row width.
    double nameWidth(int rowWidth) const;
    Fields fields_;
};

// Draws the 24-point number badge shared by the Space rows and the previous-Space row.
void paintNumberBadge(QPainter& p, const QRectF& box, const QString& text, const std::optional<QColor>& badgeColor,
                      const SwitcherPalette& palette);

// The selection highlight behind a row: a rounded rectangle of radius 8.
void paintSelection(QPainter& p, const QRectF& box, const QColor& fill);

}  // namespace wendlow
