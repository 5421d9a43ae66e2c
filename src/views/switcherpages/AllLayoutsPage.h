#pragma once

#include "services/layoutmodel/WindowGridLayout.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SwitcherTheme.h"
#include "views/switcherpages/PageChrome.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace wendlow {

// Every grid layout in a searchable list inside the quick switcher: Return (or a click, or a
// digit for the first nine rows) arranges smartly with the layout, Shift-Return opens the grid
// with it, Command-Return edits it.
class AllLayoutsPage : public QWidget {
    Q_OBJECT
public:
    using LayoutAction = std::function<void(const WindowGridLayout&)>;

    AllLayoutsPage(QList<WindowGridLayout> layouts, const SwitcherTheme& theme, std::function<void()> onBack,
                   LayoutAction onSmart, LayoutAction onManual, LayoutAction onEdit, QWidget* parent = nullptr);

    // The layouts the query keeps, in order.
    QList<WindowGridLayout> filtered() const;
    int selected() const { return state_.selected; }
    const QString& query() const { return state_.query; }
    KeyView* keyView() const { return keyView_; }
    // The rows shown now.
    QList<PageListRow*> rows() const;

protected:
    // The page covers the switcher's list behind it.
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    void rebuildRows();
    // Runs `action` with the layout at `index` of the filtered list, when there is one.
    void act(const LayoutAction& action, int index);

    QList<WindowGridLayout> layouts_;
    SwitcherTheme theme_;
    std::function<void()> onBack_;
    LayoutAction onSmart_;
    LayoutAction onManual_;
    LayoutAction onEdit_;
    PageListState state_;
    QString builtQuery_ = QStringLiteral("\n");
    QPointer<KeyView> keyView_;
    QPointer<PageSearchRow> search_;
    QPointer<PageList> list_;
};

}  // namespace wendlow
