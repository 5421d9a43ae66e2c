#pragma once

#include "views/common/AccessibleControls.h"

#include <QStringList>
#include <QWidget>

namespace wendlow {

// The tab strip of a section with pages: one pill per page on a shared track. The selected
// pill is drawn in the page's tone (a card when there is none). Assistive tools see a
// page-tab list with one tab per page.
class SettingsPageTabs : public QWidget, public AccessibleItemStrip {
    Q_OBJECT
public:
    explicit SettingsPageTabs(const QStringList& pages, int selected = 0, QWidget* parent = nullptr);

    QStringList pages() const { return pages_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    QRect tabRect(int index) const;
    int tabAt(const QPoint& point) const;
    // The text and fill colours of a tab as drawn now.
    QColor textColor(int index) const;
    QColor fillColor(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The room each side of a label: full while the strip has its width, less when narrowed.
    int pillPadding() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::PageTab; }
    int accessibleItemCount() const override { return int(pages_.size()); }
    QString accessibleItemText(int index) const override { return pages_.value(index); }
    QRect accessibleItemRect(int index) const override { return tabRect(index); }
    int accessibleCurrentItem() const override { return selected_; }
    void chooseAccessibleItem(int index) override { emit tabChosen(index); }

signals:
    // The user chose a tab.
    void tabChosen(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int labelsWidth() const;
    int stripWidth(int pillPadding) const;

    QStringList pages_;
    int selected_;
};

}  // namespace wendlow
