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
// clicks, hover and keys to it. The controller keeps it between showings: parked while hidden
// (no rebuilds), reopened with a fresh model state for the next showing. While the model shows a page, the list column and its key view
// are hidden and the controller puts the page's widget into `pageHost()`.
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
    // Hidden until the next showing: changes of the model no longer rebuild it.
    void park();
    // The next showing: the model starts afresh with `setup`, the content follows when shown.
    void reopen(const SpacePickerModel::Setup& setup);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRebuild();
    void buildList(QWidget* content);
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
    bool rebuildPending_ = false;
    bool parked_ = false;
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
