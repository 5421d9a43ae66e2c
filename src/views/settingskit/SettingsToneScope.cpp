/*
 * Wraps the content in a margin-free layout, registers the tone for it with SettingsEnvironment
 * and puts the tone's accent into the palette as the highlight.
 */
#include "views/settingskit/SettingsToneScope.h"

#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QEvent>
#include <QVBoxLayout>

namespace wendlow {

SettingsToneScope::SettingsToneScope(std::optional<Tone> tone, QWidget* content, QWidget* parent)
    : QWidget(parent), tone_(tone), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content_);
    SettingsEnvironment::setTone(this, tone_);
    refreshColors();
}

void SettingsToneScope::refreshColors() {
    const QColor accent = qColor(toneAccent(tone_));
    // Starts from the current palette so that the other colour roles are kept.
    QPalette p = palette();
    p.setColor(QPalette::Highlight, accent);
    setPalette(p);
}

void SettingsToneScope::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Reacts to style changes only: setPalette raises a PaletteChange, and answering that would
    // call refreshColors again from within itself.
    if (event->type() == QEvent::StyleChange) refreshColors();
}

}  // namespace wendlow

#include "moc_SettingsToneScope.cpp"
