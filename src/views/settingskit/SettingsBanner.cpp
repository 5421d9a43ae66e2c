/*
 * Lays out a symbol beside wrapping, selectable text and paints a rounded, tinted panel behind
 * them. The layout margins and paintEvent() share one top gap, which keeps the contents inside the
 * panel.
 */
#include "views/settingskit/SettingsBanner.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {
// Left unpainted above the panel; the text starts another 12 below it, at 32.
constexpr int kTopGap = 20;
}

SettingsBanner::SettingsBanner(const QString& text, const QString& systemImage, QWidget* parent)
    : QWidget(parent), label_(new QLabel(text)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, kTopGap + 12, 12, 12);
    layout->setSpacing(8);
    // The symbol gets a function for its colour rather than a fixed one, while the label's palette
    // is set once here.
    layout->addWidget(new SymbolView(systemImage, 12, 400, [] { return qColor(toneAccent(currentSettingsTone())); }),
                      0, Qt::AlignTop);
    label_->setFont(settingsFont(12));
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, qColor(AppColors::textPrimary()));
    label_->setPalette(p);
    layout->addWidget(label_, 1, Qt::AlignTop);
}

QString SettingsBanner::text() const { return label_->text(); }

void SettingsBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = qColor(toneAccent(currentSettingsTone()));
    fill.setAlphaF(0.1f);
    QPainterPath path;
    // A banner 80 high gets a panel 60 high, starting at y = 20.
    path.addRoundedRect(QRectF(0, kTopGap, width(), height() - kTopGap), 12, 12);
    p.fillPath(path, fill);
}

}  // namespace wendlow

#include "moc_SettingsBanner.cpp"
