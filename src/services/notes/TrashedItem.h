#pragma once

#include "services/notes/NoteDoc.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace wendlow {

// One entry of the notes trash: a whole note (`doc`) or one tab with the note it left
// (`tab`, `sourceDocID`).
struct TrashedItem {
    QUuid id = QUuid::createUuid();
    QString spaceKey;
    QDateTime deletedAt;
    std::optional<NoteDoc> doc;
    std::optional<NoteTab> tab;
    std::optional<QUuid> sourceDocID;

    // The note's first tab title (else its own title), the tab's title, else "Note".
    QString displayTitle() const;
};

// Newest first; entries deleted at the same time keep their stored order.
QList<TrashedItem> sortedNewestFirst(QList<TrashedItem> items);

}  // namespace wendlow
