#pragma once

#include "views/settingskit/SettingsGroup.h"

#include <QList>
#include <QStringList>

namespace wendlow {

class ClipCard;

// The "Watch" group of a settings page: cards of the first two clips given, side by side.
// A single card keeps the width it has in a pair.
class ClipWatchGroup : public SettingsGroup {
    Q_OBJECT
public:
    explicit ClipWatchGroup(const QStringList& clips, QWidget* parent = nullptr);

    const QList<ClipCard*>& cards() const { return cards_; }

private:
    QList<ClipCard*> cards_;
};

}  // namespace wendlow
