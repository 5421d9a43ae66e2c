#pragma once

#include "views/common/AccessibleControls.h"
#include "views/switcher/SwitcherPalette.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// The row above the list that offers the previously used Space: badge "0", icon, name, "last"
// and, with tips on, the key of the hotkey that toggles to it.
class LastSpaceRow : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    struct Fields {
        QString name;
        bool isSelected = false;
        std::optional<QColor> badgeColor;
        std::optional<QString> icon;
        bool dark = false;
        bool fullSpaceNames = false;
        // The toggle hotkey's text; empty hides the key badge.
        QString shortcutText;
        bool operator==(const Fields&) const = default;
    };

    explicit LastSpaceRow(const Fields& fields, QWidget* parent = nullptr);
    const Fields& fields() const { return fields_; }
    std::function<void()> onClick;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {340, heightForWidth(340)}; }

    // An item that switches to the previous Space: its badge "0" and the toggle hotkey.
    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override {
        if (onClick) onClick();
    }
    QStringList accessibleKeyBindings(const QString&) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double nameWidth(int rowWidth) const;
    Fields fields_;
};

}  // namespace wendlow
