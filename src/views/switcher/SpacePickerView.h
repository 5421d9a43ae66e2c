#pragma once

#include "views/switcher/SpacePickerModel.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace wendlow {

class KeyView;

// The quick switcher's content: header with search and tabs, tip, previous-Space row, the list
// with its rows, the key hints. One is built for every showing; it draws its model and forwards
// clicks, hover and keys to it. While the model shows a page, the page host of the controller
// fills `pageHost()` and the list is hidden.
class SpacePickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 370;

    SpacePickerView(std::shared_ptr<SpacePickerLinks> links, const SpacePickerModel::Setup& setup, QWidget* parent = nullptr);
    ~SpacePickerView() override;

    SpacePickerModel& model() { return *model_; }
    // The list's key view (none while a page is shown).
    KeyView* listKeyView() const;
    // Where the controller puts a page's widget while the model shows one.
    QWidget* pageHost() const;

    // Rebuilds the rows from the model (the model asks for it by itself).
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Parts;
    SpacePickerModel* model_ = nullptr;
    std::unique_ptr<Parts> parts_;
};

}  // namespace wendlow
