#pragma once

#include "views/common/Tone.h"
#include "views/settings/SettingsSection.h"

#include <QWidget>

namespace wendlow {

// One entry of the settings sidebar: the section's symbol and title, tinted when selected
// (in the section's tone for Spaces, Windows and Workspaces) and filled when hovered.
class SidebarNavItem : public QWidget {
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

signals:
    void clicked();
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
