/*
 * Builds a row with a symbol beside a wrapping text, both in one given colour, above a painted
 * hairline.
 */
#include "views/settingskit/SettingsNoticeRow.h"

#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace wendlow {

SettingsNoticeRow::SettingsNoticeRow(const QString& text, const QString& systemImage, const DynamicColor& color,
                                     QWidget* parent)
    : QWidget(parent), text_(text) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(8);
    // The lambda holds its own copy of the colour, as the constructor's reference may no longer be
    // valid when it is called.
    auto* symbol = new SymbolView(systemImage, 11, 400, [color] { return qColor(color); });
    symbol->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    label_ = new QLabel(text);
    label_->setFont(settingsFont(11.5));
    label_->setWordWrap(true);
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, qColor(color));
    label_->setPalette(p);
    // The text gets all remaining width, and top alignment keeps the symbol by its first line when
    // it wraps.
    layout->addWidget(label_, 1, Qt::AlignTop);
}

// Member and label change together, since text() answers from the member.
void SettingsNoticeRow::setText(const QString& text) {
    text_ = text;
    label_->setText(text);
}

void SettingsNoticeRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHairline(this, p, qColor(settingsRowDivider()));
}

}  // namespace wendlow

#include "moc_SettingsNoticeRow.cpp"
