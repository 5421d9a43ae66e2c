/*
 * Builds a framed settings group holding one row of clip cards, each with an equal share of the
 * width, and keeps the cards in a list for callers.
 */
#include "views/clips/ClipWatchGroup.h"

#include "views/clips/ClipCard.h"
#include "views/settingskit/SettingsBlock.h"

#include <QHBoxLayout>

namespace wendlow {

namespace {
SettingsGroupOptions watchGroupOptions() {
    SettingsGroupOptions options;
    options.summary = QStringLiteral("Short clips that show it.");
    options.framed = true;
    return options;
}
}  // namespace

ClipWatchGroup::ClipWatchGroup(const QStringList& clips, QWidget* parent)
    : SettingsGroup(QStringLiteral("Watch"), watchGroupOptions(), parent) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // mid() copes with shorter lists: one clip gives one card, an empty list a row with none.
    for (const QString& clip : clips.mid(0, 2)) {
        auto* card = new ClipCard(clip);
        card->setObjectName(clip);
        cards_.append(card);
        layout->addWidget(card, 1, Qt::AlignTop);
    }
    // One card keeps the share of the row it has in a pair: a clear filler takes the other.
    if (cards_.size() == 1) {
        auto* filler = new QWidget;
        // Ignored drops the filler's own size hint, so stretch alone decides its width.
        filler->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(filler, 1);
    }
    addRow(new SettingsBlock(row));
}

}  // namespace wendlow

#include "moc_ClipWatchGroup.cpp"
