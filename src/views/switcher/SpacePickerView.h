#pragma once

#include "views/switcher/SpacePickerModel.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <memory>


namespace wendlow {

class KeyView;

// The quick switcher's content: header with search and tabs, tip, previous-Space row, the list
// with its rows, the key hints. It draws its model and forwards
// clicks, hover and keys to it. The controller keeps it between showings: parked while hidden,
// where it is made ready for the next showing ahead of the key (and again, a little later, after
// what it shows changed), and reopened with a fresh model state for that showing; a rebuild that
// would make the widgets that stand keeps them. While the model shows a page, the list column and
// its key view are hidden and the controller puts the page's widget into `pageHost()`.
class SpacePickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 370;

    SpacePickerView(std::shared_ptr<SpacePickerLinks> links, const SpacePickerModel::Setup& setup,
                    QWidget* parent = nullptr);
    ~SpacePickerView() override;

    SpacePickerModel& model() { return *model_; }
    // The list's key view; hidden while a page is shown.
    KeyView* listKeyView() const { return keyView_; }
    // Where the controller puts a page's widget while the model shows one.
    QWidget* pageHost() const { return pageHost_; }
    // The row widget of a list index, none when it is not built.
    QWidget* rowWidget(int index) const { return rowWidgets_.value(index); }
    QScrollArea* scrollArea() const { return scroll_; }
    // The list of rows to assistive tools, named by its tab.
    QWidget* list() const { return list_; }

    // Rebuilds the content from the model now (changes of the model schedule one by themselves).
    void rebuild();
    // Hidden until the next showing: the content is made ready for it soon after, and again a
    // little after each change while hidden.
    void park();
    // The content of a fresh showing with `setup` built, polished and laid out while hidden, so
    // that the showing finds it standing.
    void prepare(const SpacePickerModel::Setup& setup);
    // The next showing: the model starts afresh with `setup`, the content follows when shown.
    void reopen(const SpacePickerModel::Setup& setup);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Plan;
    Plan plan() const;
    // True when the standing widgets show `plan` (rows whose visit time moved on drawn again).
    bool reuse(const Plan& plan);
    void build(const Plan& plan);
    void scheduleRebuild();
    void schedulePrepare();
    void applyScroll(const SpacePickerModel::ScrollRequest& request);
    bool dark() const;
    QString listName() const;
    void announceChosenRow();

    SpacePickerModel* model_ = nullptr;
    QPointer<KeyView> keyView_;
    QPointer<QWidget> column_;
    QPointer<QWidget> pageHost_;
    QPointer<QScrollArea> scroll_;
    QPointer<QWidget> list_;
    // The tab, index and name of the row last announced as chosen.
    QString announced_;
    QHash<int, QWidget*> rowWidgets_;
    std::unique_ptr<Plan> builtPlan_;
    bool rebuildPending_ = false;
    bool parked_ = false;
    bool preparing_ = false;
    bool preparePending_ = false;
    bool shownOnce_ = false;
    std::optional<PickerViewMode> builtMode_;
    std::optional<SpacePickerModel::ScrollRequest> pendingScroll_;
    // The selection highlight behind the selected row, and where it last stood, so that a
    // new one glides from there.
    QPointer<QWidget> highlight_;
    QPointer<QWidget> highlightedRow_;
    std::optional<QRect> highlightRect_;
};

}  // namespace wendlow
