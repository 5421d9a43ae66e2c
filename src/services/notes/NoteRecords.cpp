#include "services/notes/NoteRecords.h"

#include "services/notes/NotesJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace wendlow {

namespace {

const QString kDocKind = QStringLiteral("notes.doc");
const QString kTabKind = QStringLiteral("notes.tab");
const QString kTabIDs = QStringLiteral("tabs");

// Positions sort as text.
QString positionKey(qsizetype i) { return QString::asprintf("%06lld", qint64(i)); }
QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A note's row: its fields, with its tabs named by id.
QByteArray docValue(const NoteDoc& doc) {
    QJsonObject o = NotesJson::encode(doc);
    QJsonArray ids;
    for (const NoteTab& tab : doc.tabs) ids.append(idText(tab.id));
    o.insert(kTabIDs, ids);
    return compact(o);
}

QByteArray tabValue(const NoteTab& tab) { return compact(NotesJson::encode(tab)); }

// The note with its tabs, each as the note holds it, by id.
QHash<QUuid, const NoteDoc*> notesByID(const SpaceNotesManager::Store& docs) {
    QHash<QUuid, const NoteDoc*> byID;
    for (const QList<NoteDoc>& list : docs)
        for (const NoteDoc& doc : list) byID.insert(doc.id, &doc);
    return byID;
}

bool sameFields(const NoteDoc& a, const NoteDoc& b) {
    if (a.tabs.size() != b.tabs.size()) return false;
    for (qsizetype i = 0; i < a.tabs.size(); ++i)
        if (a.tabs[i].id != b.tabs[i].id) return false;
    NoteDoc x = a, y = b;
    x.tabs.clear();
    y.tabs.clear();
    return x == y;
}

}  // namespace

SpaceNotesManager::Store NoteRecords::docs(QStringList* skipped) const {
    if (written_) return *written_;
    QHash<QString, QHash<QString, QJsonValue>> tabs;  // note id → tab id → tab
    for (const platform::RecordStore::Row& row : store_.rows(kTabKind))
        tabs[row.group].insert(row.key, QJsonDocument::fromJson(row.value).object());
    SpaceNotesManager::Store docs;
    for (const platform::RecordStore::Row& row : store_.rows(kDocKind)) {
        QJsonObject o = QJsonDocument::fromJson(row.value).object();
        const QString noteID = o.value(QStringLiteral("id")).toString();
        QJsonArray full;
        for (const QJsonValue& id : o.value(kTabIDs).toArray()) full.append(tabs.value(noteID).value(id.toString()));
        o.insert(kTabIDs, full);
        QString error;
        if (std::optional<NoteDoc> doc = NotesJson::decodeDoc(o, &error)) docs[row.group].append(*doc);
        else if (skipped) skipped->append(QStringLiteral("%1[%2]: %3").arg(row.group, row.key, error));
    }
    written_ = docs;
    return docs;
}

bool NoteRecords::putDocs(const SpaceNotesManager::Store& docs) {
    const SpaceNotesManager::Store before = this->docs();
    const QHash<QUuid, const NoteDoc*> old = notesByID(before);
    if (!store_.beginTransaction()) return false;
    const auto written = [&] {
        QSet<QUuid> kept;
        for (auto space = docs.cbegin(); space != docs.cend(); ++space) {
            const QList<NoteDoc> was = before.value(space.key());
            for (qsizetype i = 0; i < space->size(); ++i) {
                const NoteDoc& doc = space->at(i);
                kept.insert(doc.id);
                if (i >= was.size() || was[i].id != doc.id || !sameFields(was[i], doc))
                    if (!store_.put(kDocKind, space.key(), positionKey(i), docValue(doc))) return false;
                // Tabs are rows of their note wherever it is filed.
                const NoteDoc* prior = old.value(doc.id);
                for (const NoteTab& tab : doc.tabs) {
                    const NoteTab* held = nullptr;
                    if (prior)
                        for (const NoteTab& t : prior->tabs)
                            if (t.id == tab.id) held = &t;
                    if (held && *held == tab) continue;
                    if (!store_.put(kTabKind, idText(doc.id), idText(tab.id), tabValue(tab))) return false;
                }
                if (prior)
                    for (const NoteTab& t : prior->tabs)
                        if (std::none_of(doc.tabs.cbegin(), doc.tabs.cend(), [&](const NoteTab& n) { return n.id == t.id; }) &&
                            !store_.remove(kTabKind, idText(doc.id), idText(t.id)))
                            return false;
            }
            for (qsizetype i = space->size(); i < was.size(); ++i)
                if (!store_.remove(kDocKind, space.key(), positionKey(i))) return false;
        }
        for (auto space = before.cbegin(); space != before.cend(); ++space)
            if (!docs.contains(space.key()) && !store_.removeGroup(kDocKind, space.key())) return false;
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            if (!kept.contains(it.key()) && !store_.removeGroup(kTabKind, idText(it.key()))) return false;
        return true;
    }();
    if (!written) {
        store_.rollbackTransaction();
        written_.reset();
        return false;
    }
    if (!store_.commitTransaction()) {
        written_.reset();
        return false;
    }
    written_ = docs;
    return true;
}

}  // namespace wendlow
