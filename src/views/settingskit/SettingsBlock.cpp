/*
 * Wraps one content widget with 12 points of space above and below, and paints a hairline in the
 * row divider's colour.
 */
#include "views/settingskit/SettingsBlock.h"

#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QPainter>
#include <QVBoxLayout>

namespace wendlow {

SettingsBlock::SettingsBlock(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 12);
    // Adding the content to the layout also makes it this block's child.
    layout->addWidget(content_);
}

void SettingsBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHairline(this, p, qColor(settingsRowDivider()));
}

}  // namespace wendlow

#include "moc_SettingsBlock.cpp"
