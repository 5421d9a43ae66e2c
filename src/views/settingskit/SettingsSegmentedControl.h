#pragma once

#include "views/common/AccessibleControls.h"

#include <QStringList>
#include <QWidget>

namespace wendlow {

// A small segmented picker whose selected segment is filled with the page's tone colour
// (the app's accent on a page without a tone). Each segment can be chosen with a click, and
// the arrow keys move the choice. Assistive tools see a group of radio buttons named by the
// row that holds it.
class SettingsSegmentedControl : public QWidget, public AccessibleItemStrip {
    Q_OBJECT
public:
    explicit SettingsSegmentedControl(const QStringList& labels, int selected = 0, QWidget* parent = nullptr);

    QStringList labels() const { return labels_; }
    int selectedIndex() const { return selected_; }
    // Shows a choice (for a setting that changed elsewhere); emits when it differs.
    void setSelectedIndex(int index);
    // The colour the selected segment is painted in now.
    QColor selectedColor() const;
    // The segment under a point, -1 for none.
    int segmentAt(const QPoint& point) const;
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::RadioButton; }
    int accessibleItemCount() const override { return int(labels_.size()); }
    QString accessibleItemText(int index) const override { return labels_.value(index); }
    QRect accessibleItemRect(int index) const override { return segmentRect(index); }
    int accessibleCurrentItem() const override { return selected_; }
    void chooseAccessibleItem(int index) override { setSelectedIndex(index); }

signals:
    void selectedIndexChanged(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateAccessibleText();

    QStringList labels_;
    int selected_;
};

}  // namespace wendlow
