#include "views/switcher/SpacePickerView.h"

#include "views/switcher/KeyView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace wendlow {

struct SpacePickerView::Parts {
    QPointer<KeyView> keyView;
    QPointer<QWidget> pageHost;
};

SpacePickerView::SpacePickerView(std::shared_ptr<SpacePickerLinks> links, const SpacePickerModel::Setup& setup,
                                 QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>()) {
    model_ = new SpacePickerModel(std::move(links), setup, this);
    setFixedWidth(width);
    parts_->keyView = KeyView::create(model_->keyHandling(), this);
    parts_->pageHost = new QWidget(this);
    parts_->pageHost->hide();
}

SpacePickerView::~SpacePickerView() = default;

KeyView* SpacePickerView::listKeyView() const { return parts_->keyView; }

QWidget* SpacePickerView::pageHost() const { return parts_->pageHost; }

void SpacePickerView::rebuild() { update(); }

void SpacePickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->firstShown();
}

void SpacePickerView::paintEvent(QPaintEvent*) {}

}  // namespace wendlow
