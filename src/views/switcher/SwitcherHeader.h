#pragma once

#include "views/switcher/SpacePickerModel.h"

#include <QWidget>

#include <functional>

namespace wendlow {

// The switcher's header: what was typed (no text field: the key view edits it), the clear
// button and the tab pills with their Command-number badges. To assistive tools it holds the
// search as a read-only text field named "Search", the clear button while there is text, and
// the tabs as a tab list whose tabs give their badges' keys.
class SwitcherHeader : public QWidget {
    Q_OBJECT
public:
    SwitcherHeader(const QString& searchText, const QList<PickerViewMode>& tabs, PickerViewMode selected, bool dark,
                   QWidget* parent = nullptr);

    std::function<void()> onClear;
    std::function<void(PickerViewMode)> onSelectTab;

    // Each visible tab's pill, in header coordinates.
    QList<std::pair<PickerViewMode, QRectF>> pillRects() const;
    QRectF clearRect() const;
    QSize sizeHint() const override;

    const QString& searchText() const { return searchText_; }
    const QList<PickerViewMode>& tabs() const { return tabs_; }
    PickerViewMode selectedTab() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF groupRect() const;
    QRectF searchRect() const;
    void placeParts();
    QList<QWidget*> parts_;  // the search, the clear button and the tabs, for assistive tools
    QString searchText_;
    QList<PickerViewMode> tabs_;
    PickerViewMode selected_;
    bool dark_;
};

// The row of key hints at the bottom of the switcher.
class KeyHintsFooter : public QWidget {
    Q_OBJECT
public:
    KeyHintsFooter(bool windowsTab, bool dark, QWidget* parent = nullptr);
    // (key, label) pairs in order.
    static QList<std::pair<QString, QString>> hints(bool windowsTab);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool windowsTab_;
    bool dark_;
};

}  // namespace wendlow
