/*
 * Stacks a page's widgets without gaps in an inner column and shows that column through a clipping
 * frame.
 */
#include "views/settingskit/SettingsPage.h"

#include "views/settingskit/ClippedInset.h"
#include "views/settingskit/SettingsGroup.h"

#include <QVBoxLayout>

namespace wendlow {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent), stack_(new QWidget) {
    layout_ = new QVBoxLayout(stack_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A group has 20 points of padding at its top, so cutting 16 leaves 4.
    outer->addWidget(new ClippedInset(stack_, 16, 1));
}

void SettingsPage::addWidget(QWidget* widget) { layout_->addWidget(widget); }

void SettingsPage::addGroup(SettingsGroup* group) { addWidget(group); }

}  // namespace wendlow

#include "moc_SettingsPage.cpp"
