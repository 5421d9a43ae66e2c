#pragma once

#include "views/common/AccessibleControls.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsSection.h"

#include <QWidget>

namespace wendlow {

// One entry of the settings sidebar: the section's symbol and title, tinted when selected
// (in the section's tone for Spaces, Windows and Workspaces) and filled when hovered. An
// item of the sidebar's list to assistive tools; the arrow keys step to the neighbours.
class SidebarNavItem : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit SidebarNavItem(SettingsSection section, QWidget* parent = nullptr);

    SettingsSection section() const { return section_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovering() const { return hovering_; }
    void setHovering(bool hovering);

    // The colours drawn now: symbol, title and background.
    QColor symbolColor() const;
    QColor titleColor() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override { return selectableState(selected_); }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { emit clicked(); }

signals:
    void clicked();
    // Up (-1) or Down (1) was pressed on the item.
    void stepped(int step);
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsSection section_;
    bool selected_ = false;
    bool hovering_ = false;
};

// The tone of a section's pages: Spaces, Windows and Workspaces have one, the others none.
std::optional<Tone> sectionTone(SettingsSection section);

}  // namespace wendlow
