#include "services/notes/NoteRecords.h"

#include "services/core/Log.h"
#include "services/notes/NotesJson.h"
#include "services/settings/SpaceAutomation.h"
#include "services/settings/StoredValueBackup.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace wendlow {

namespace {

const QString kDocKind = QStringLiteral("notes.doc");
const QString kTabKind = QStringLiteral("notes.tab");
const QString kTrashKind = QStringLiteral("notes.trash");
const QString kHistoryKind = QStringLiteral("notes.history");
const QString kPictureKind = QStringLiteral("notes.picture");
const QString kMetaKind = QStringLiteral("notes.meta");
// Rows that did not decode, copied as they were: group the kind they were read from, key
// "<group>/<key>" of the row.
const QString kUnreadKind = QStringLiteral("notes.unreadable");
const QString kStoredKey = QStringLiteral("stored");
const QString kTrashOrderKey = QStringLiteral("trashOrder");
const QString kBeforeStableKey = QStringLiteral("beforeStableIdentity");
const QString kTabIDs = QStringLiteral("tabs");
const QString kRtfData = QStringLiteral("rtfData");
const QString kRtfParts = QStringLiteral("rtfParts");
const QString kPictureRef = QStringLiteral("picture");

// A run of hex digits and line breaks at least this long is a picture's data.
constexpr qsizetype kPictureMinBytes = 1024;

// Positions sort as text.
QString positionKey(qsizetype i) { return QString::asprintf("%06lld", qint64(i)); }

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }
// A row's JSON object; none (with why in `error`) when the bytes are not one.
std::optional<QJsonObject> strictObject(const QByteArray& value, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(value, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

// A note's fields in their stored form, with `tabs` in place of its tabs.
QJsonObject docWithTabs(const NoteDoc& doc, const QJsonArray& tabs) {
    NoteDoc bare = doc;
    bare.tabs.clear();
    QJsonObject o = NotesJson::encode(bare);
    o.insert(kTabIDs, tabs);
    return o;
}

bool isPictureByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '\n' || c == '\r';
}

// Where the pictures' data lies in rich text: (start, length) of each long hex run.
QList<std::pair<qsizetype, qsizetype>> pictureRuns(const QByteArray& rtf) {
    QList<std::pair<qsizetype, qsizetype>> runs;
    const char* data = rtf.constData();
    for (qsizetype i = 0, n = rtf.size(); i < n;) {
        if (!isPictureByte(data[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isPictureByte(data[end])) ++end;
        if (end - i >= kPictureMinBytes) runs.append({i, end - i});
        i = end;
    }
    return runs;
}

QString pictureHash(QByteArrayView run) {
    return QString::fromLatin1(QCryptographicHash::hash(run, QCryptographicHash::Sha256).toHex());
}

// Same tab; shared bytes are equal without reading them.
bool sameTab(const NoteTab& a, const NoteTab& b) {
    if (a.rtfData.constData() == b.rtfData.constData() && a.rtfData.size() == b.rtfData.size()) {
        NoteTab x = a;
        x.rtfData = b.rtfData;
        return x == b;
    }
    return a == b;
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

bool sameDoc(const NoteDoc& a, const NoteDoc& b) {
    if (!sameFields(a, b)) return false;
    for (qsizetype i = 0; i < a.tabs.size(); ++i)
        if (!sameTab(a.tabs[i], b.tabs[i])) return false;
    return true;
}

bool sameItem(const TrashedItem& a, const TrashedItem& b) {
    return a.id == b.id && a.spaceKey == b.spaceKey && a.deletedAt == b.deletedAt && a.sourceDocID == b.sourceDocID &&
           a.doc.has_value() == b.doc.has_value() && (!a.doc || sameDoc(*a.doc, *b.doc)) &&
           a.tab.has_value() == b.tab.has_value() && (!a.tab || sameTab(*a.tab, *b.tab));
}

// Reads the stored tabs' rich text back together: each tab object with parts gets its bytes
// in `rtf` (in the order met) and an empty "rtfData" for the decoder; the pictures it names
// go in `named`. False when a part is missing.
class TabReader {
public:
    TabReader(const platform::RecordStore& store, QSet<QString>& named) : store_(store), named_(named) {}

    bool read(QJsonObject& tab, QList<std::optional<QByteArray>>& rtf) {
        if (!tab.contains(kRtfParts)) {
            rtf.append(std::nullopt);
            return true;
        }
        const QJsonArray parts = tab.take(kRtfParts).toArray();
        tab.insert(kRtfData, QString());
        // The parts are read first and joined in one buffer of their exact size: grown part by
        // part, every tab with a picture would keep up to half as much again unused.
        QList<QByteArray> read;
        read.reserve(parts.size());
        qsizetype size = 0;
        bool ok = true;
        for (const QJsonValue& part : parts) {
            if (part.isString()) {
                read.append(QByteArray::fromBase64(part.toString().toLatin1()));
            } else {
                const QString hash = part.toObject().value(kPictureRef).toString();
                named_.insert(hash);
                const std::optional<QByteArray> picture = store_.value(kPictureKind, hash, QString());
                if (!picture) ok = false;
                read.append(picture.value_or(QByteArray()));
            }
            size += read.last().size();
        }
        QByteArray bytes;
        bytes.reserve(size);
        for (const QByteArray& part : std::as_const(read)) bytes += part;
        rtf.append(bytes);
        return ok;
    }

    // The tabs of a stored note or trash entry.
    bool readAll(QJsonObject& item, QList<std::optional<QByteArray>>& rtf) {
        bool ok = true;
        if (item.contains(QStringLiteral("doc"))) {
            QJsonObject doc = item.value(QStringLiteral("doc")).toObject();
            ok = readDoc(doc, rtf) && ok;
            item.insert(QStringLiteral("doc"), doc);
        }
        if (item.contains(QStringLiteral("tab"))) {
            QJsonObject tab = item.value(QStringLiteral("tab")).toObject();
            ok = read(tab, rtf) && ok;
            item.insert(QStringLiteral("tab"), tab);
        }
        return ok;
    }

    bool readDoc(QJsonObject& doc, QList<std::optional<QByteArray>>& rtf) {
        QJsonArray tabs = doc.value(kTabIDs).toArray();
        bool ok = true;
        for (qsizetype i = 0; i < tabs.size(); ++i) {
            QJsonObject tab = tabs[i].toObject();
            ok = read(tab, rtf) && ok;
            tabs[i] = tab;
        }
        doc.insert(kTabIDs, tabs);
        return ok;
    }

private:
    const platform::RecordStore& store_;
    QSet<QString>& named_;
};

void fill(NoteTab& tab, const std::optional<QByteArray>& rtf) {
    if (rtf) tab.rtfData = *rtf;
}

void fill(NoteDoc& doc, const QList<std::optional<QByteArray>>& rtf, qsizetype& at) {
    for (NoteTab& tab : doc.tabs) fill(tab, rtf.value(at++));
}

// A value stored under `key` that is there but is not data cannot be ours either.
std::optional<QByteArray> dataUnder(const platform::Defaults& defaults, const QString& key, QString* error) {
    const QVariant v = defaults.value(key);
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    *error = QStringLiteral("not a data value");
    return std::nullopt;
}

}  // namespace

bool NoteRecords::transaction(const std::function<bool()>& writes) { return transactions_.run(writes); }

void NoteRecords::forget() {
    docs_.reset();
    trash_.reset();
    history_.reset();
    pictures_.reset();
    stored_ = false;
}

QJsonObject NoteRecords::storedTab(const NoteTab& tab, bool* ok) {
    const QList<std::pair<qsizetype, qsizetype>> runs = pictureRuns(tab.rtfData);
    if (runs.isEmpty()) return NotesJson::encode(tab);
    NoteTab bare = tab;
    bare.rtfData.clear();
    QJsonObject o = NotesJson::encode(bare);
    if (!pictures_) {
        const QStringList stored = store_.groups(kPictureKind);
        pictures_ = QSet<QString>(stored.cbegin(), stored.cend());
    }
    QJsonArray parts;
    qsizetype at = 0;
    for (const auto& [start, length] : runs) {
        if (start > at) parts.append(QString::fromLatin1(tab.rtfData.mid(at, start - at).toBase64()));
        const QByteArrayView run(tab.rtfData.constData() + start, length);
        const QString hash = pictureHash(run);
        if (!pictures_->contains(hash)) {
            if (!store_.put(kPictureKind, hash, QString(), run.toByteArray())) *ok = false;
            pictures_->insert(hash);
        }
        parts.append(QJsonObject{{kPictureRef, hash}});
        at = start + length;
    }
    if (at < tab.rtfData.size()) parts.append(QString::fromLatin1(tab.rtfData.mid(at).toBase64()));
    o.insert(kRtfParts, parts);
    return o;
}

std::optional<QByteArray> NoteRecords::tabValue(const NoteTab& tab) {
    bool ok = true;
    const QByteArray value = compact(storedTab(tab, &ok));
    if (!ok) return std::nullopt;
    return value;
}

std::optional<QByteArray> NoteRecords::trashValue(const TrashedItem& item) {
    TrashedItem bareItem = item;
    bareItem.doc.reset();
    bareItem.tab.reset();
    QJsonObject o = NotesJson::encode(bareItem);
    bool ok = true;
    if (item.doc) {
        QJsonArray tabs;
        for (const NoteTab& tab : item.doc->tabs) tabs.append(storedTab(tab, &ok));
        o.insert(QStringLiteral("doc"), docWithTabs(*item.doc, tabs));
    }
    if (item.tab) o.insert(QStringLiteral("tab"), storedTab(*item.tab, &ok));
    if (!ok) return std::nullopt;
    return compact(o);
}

NoteRecords::Notes NoteRecords::load(Tidy tidy) {
    Notes notes;
    QSet<QString> named;
    TabReader reader(store_, named);
    QList<platform::RecordStore::Row> unread;  // rows to keep under the backup kind, the key naming the row
    const auto keep = [&](const QString& kind, const platform::RecordStore::Row& row) {
        unread.append({kind, row.group + QLatin1Char('/') + row.key, row.value});
    };

    // Each note with its tabs in order. A note's tab rows are read only as the note is, so the
    // stored form of the tabs never lies beside all the parsed ones: read all at once, those
    // rows would raise the launch's peak by their size and leave it behind as freed heap.
    QSet<QString> noteIDs;
    bool ownerUnknown = false;  // a note row without a readable id: any tab rows may be its
    gappedSpaces_.clear();
    const QList<platform::RecordStore::Row> docRows = store_.rows(kDocKind);
    for (const platform::RecordStore::Row& row : docRows) {
        QString error;
        std::optional<QJsonObject> o = strictObject(row.value, &error);
        const QString noteID = o ? o->value(QStringLiteral("id")).toString() : QString();
        if (o && QUuid::fromString(noteID).isNull()) {
            error = QStringLiteral("no note id");
            o.reset();
        }
        QList<platform::RecordStore::Row> tabRows;
        if (o) {
            noteIDs.insert(noteID);
            tabRows = store_.rowsBetween(kTabKind, noteID, noteID);
            QHash<QString, QByteArray> tabs;  // tab id → stored tab
            for (const platform::RecordStore::Row& tab : std::as_const(tabRows)) tabs.insert(tab.key, tab.value);
            QJsonArray full;
            for (const QJsonValue& id : o->value(kTabIDs).toArray()) {
                const auto stored = tabs.constFind(id.toString());
                std::optional<QJsonObject> tab =
                    stored == tabs.cend() ? std::nullopt : strictObject(*stored, &error);
                if (stored == tabs.cend()) error = QStringLiteral("tab %1 has no row").arg(id.toString());
                else if (!tab) error = QStringLiteral("tab %1: %2").arg(id.toString(), error);
                if (!tab) {
                    o.reset();
                    break;
                }
                full.append(*tab);
            }
            if (o) o->insert(kTabIDs, full);
        }
        std::optional<NoteDoc> doc;
        QList<std::optional<QByteArray>> rtf;
        if (o) {
            if (!reader.readDoc(*o, rtf)) error = QStringLiteral("a picture is missing");
            else doc = NotesJson::decodeDoc(*o, &error);
        }
        if (doc) {
            qsizetype at = 0;
            fill(*doc, rtf, at);
            notes.docs[row.group].append(std::move(*doc));
            continue;
        }
        // Left out and kept as it is, with every row it owns: its place in the Space's list
        // is written again at the next change of that Space.
        notes.skipped.append(QStringLiteral("%1 %2/%3: %4").arg(kDocKind, row.group, row.key, error));
        notes.notesLeftOut = true;
        gappedSpaces_.insert(row.group);
        keep(kDocKind, row);
        for (const platform::RecordStore::Row& tab : std::as_const(tabRows)) keep(kTabKind, tab);
        ownerUnknown = ownerUnknown || noteID.isEmpty() || QUuid::fromString(noteID).isNull();
    }
    if (ownerUnknown)
        for (const QString& group : store_.groups(kTabKind))
            if (!noteIDs.contains(group))
                for (const platform::RecordStore::Row& tab : store_.rowsBetween(kTabKind, group, group)) keep(kTabKind, tab);

    // The trash in its stored order; an entry the order does not name comes last.
    QHash<QString, QByteArray> items;
    for (const platform::RecordStore::Row& row : store_.rows(kTrashKind)) items.insert(row.key, row.value);
    QStringList order;
    for (const QJsonValue& id : QJsonDocument::fromJson(store_.value(kMetaKind, QString(), kTrashOrderKey).value_or(QByteArray())).array())
        if (items.contains(id.toString()) && !order.contains(id.toString())) order.append(id.toString());
    QStringList rest = items.keys();
    std::sort(rest.begin(), rest.end());
    for (const QString& id : std::as_const(rest))
        if (!order.contains(id)) order.append(id);
    for (const QString& id : std::as_const(order)) {
        // An entry that does not decode stays in its row: the trash only ever writes or
        // removes the entries it holds, and none of them has its key.
        QString error;
        std::optional<QJsonObject> o = strictObject(items.value(id), &error);
        QList<std::optional<QByteArray>> rtf;
        std::optional<TrashedItem> item;
        if (o) {
            if (!reader.readAll(*o, rtf)) error = QStringLiteral("a picture is missing");
            else item = NotesJson::decodeTrashedItem(*o, &error);
        }
        if (!item) {
            notes.skipped.append(QStringLiteral("%1 %2: %3").arg(kTrashKind, id, error));
            notes.notesLeftOut = true;
            continue;
        }
        qsizetype at = 0;
        if (item->doc) fill(*item->doc, rtf, at);
        if (item->tab) fill(*item->tab, rtf.value(at));
        notes.trash.append(std::move(*item));
    }

    // Likewise a Space's history that does not decode: written again only when that Space is seen.
    for (const platform::RecordStore::Row& row : store_.rows(kHistoryKind)) {
        QString error;
        const std::optional<QJsonObject> o = strictObject(row.value, &error);
        if (const auto snapshot = o ? NotesJson::decodeSnapshot(*o, &error) : std::nullopt)
            notes.history.insert(row.key, *snapshot);
        else notes.skipped.append(QStringLiteral("%1 %2: %3").arg(kHistoryKind, row.key, error));
    }

    notes.stored = !docRows.isEmpty() || store_.value(kMetaKind, QString(), kStoredKey).has_value();
    stored_ = notes.stored;
    docs_ = notes.docs;
    trash_ = notes.trash;
    history_ = notes.history;
    unread_ = unread;
    keepUnread();
    notes.keptAs = unread.isEmpty() ? QString() : kUnreadKind;

    // Nothing is tidied on a load that left a row out: what that row names cannot be known.
    if (tidy == Tidy::no || !notes.skipped.isEmpty()) return notes;
    QStringList tabGroups;
    for (const QString& group : store_.groups(kTabKind))
        if (!noteIDs.contains(group)) tabGroups.append(group);
    // A row kept from an earlier load may name any picture (its names may be what is
    // damaged): while there is one, no picture is dropped.
    QStringList unnamed;
    if (store_.groups(kUnreadKind).isEmpty())
        for (const QString& hash : store_.groups(kPictureKind))
            if (!named.contains(hash)) unnamed.append(hash);
    if (!tabGroups.isEmpty() || !unnamed.isEmpty()) {
        transaction([&] {
            for (const QString& group : std::as_const(tabGroups))
                if (!store_.removeGroup(kTabKind, group)) return false;
            for (const QString& hash : std::as_const(unnamed))
                if (!store_.removeGroup(kPictureKind, hash)) return false;
            return true;
        });
        docs_ = notes.docs;
        trash_ = notes.trash;
        history_ = notes.history;
        stored_ = notes.stored;
    }
    return notes;
}

bool NoteRecords::keepUnread() {
    if (unread_.isEmpty()) return true;
    const bool kept = transaction([&] {
        for (const platform::RecordStore::Row& row : std::as_const(unread_))
            if (store_.value(kUnreadKind, row.group, row.key) != row.value &&
                !store_.put(kUnreadKind, row.group, row.key, row.value))
                return false;
        return true;
    });
    if (kept) unread_.clear();
    return kept;
}

SpaceNotesManager::Store NoteRecords::docs(QStringList* skipped) {
    if (docs_ && !skipped) return *docs_;
    Notes notes = load();
    if (skipped) *skipped = notes.skipped;
    return notes.docs;
}

bool NoteRecords::markStored() {
    if (stored_) return true;
    if (!store_.put(kMetaKind, QString(), kStoredKey, QByteArrayLiteral("1"))) return false;
    stored_ = true;
    return true;
}

bool NoteRecords::putDocs(const SpaceNotesManager::Store& docs) {
    if (!docs_) load();
    const SpaceNotesManager::Store before = *docs_;
    QHash<QUuid, const NoteDoc*> old;
    for (const QList<NoteDoc>& list : before)
        for (const NoteDoc& doc : list) old.insert(doc.id, &doc);
    QSet<QString> rewritten;
    const bool written = transaction([&] {
        // The rows left out at load are kept before any of them can be written over.
        if (!markStored() || !keepUnread()) return false;
        QSet<QUuid> kept;
        for (auto space = docs.cbegin(); space != docs.cend(); ++space) {
            // A Space with a row left out at load no longer has its notes at the positions
            // read: its list is written whole, and every position past it goes.
            const bool gapped = gappedSpaces_.contains(space.key());
            const QList<NoteDoc> was = gapped ? QList<NoteDoc>() : before.value(space.key());
            if (gapped) {
                rewritten.insert(space.key());
                for (const platform::RecordStore::Row& row : store_.rowsBetween(kDocKind, space.key(), space.key()))
                    if (row.key >= positionKey(space->size()) && !store_.remove(kDocKind, space.key(), row.key))
                        return false;
            }
            // A list the edit did not touch is still the one stored.
            const bool untouched =
                !gapped && was.constData() == space->constData() && was.size() == space->size();
            for (qsizetype i = 0; i < space->size(); ++i) {
                const NoteDoc& doc = space->at(i);
                kept.insert(doc.id);
                if (untouched) continue;
                if (i >= was.size() || was[i].id != doc.id || !sameFields(was[i], doc)) {
                    QJsonArray ids;
                    for (const NoteTab& tab : doc.tabs) ids.append(uuidText(tab.id));
                    if (!store_.put(kDocKind, space.key(), positionKey(i), compact(docWithTabs(doc, ids)))) return false;
                }
                // Tabs are rows of their note wherever it is filed.
                const NoteDoc* prior = old.value(doc.id);
                for (const NoteTab& tab : doc.tabs) {
                    const NoteTab* held = nullptr;
                    if (prior)
                        for (const NoteTab& t : prior->tabs)
                            if (t.id == tab.id) held = &t;
                    if (held && sameTab(*held, tab)) continue;
                    const std::optional<QByteArray> value = tabValue(tab);
                    if (!value || !store_.put(kTabKind, uuidText(doc.id), uuidText(tab.id), *value)) return false;
                }
                if (prior)
                    for (const NoteTab& t : prior->tabs)
                        if (std::none_of(doc.tabs.cbegin(), doc.tabs.cend(), [&](const NoteTab& n) { return n.id == t.id; }) &&
                            !store_.remove(kTabKind, uuidText(doc.id), uuidText(t.id)))
                            return false;
            }
            for (qsizetype i = space->size(); i < was.size(); ++i)
                if (!store_.remove(kDocKind, space.key(), positionKey(i))) return false;
        }
        for (auto space = before.cbegin(); space != before.cend(); ++space)
            if (!docs.contains(space.key()) && !store_.removeGroup(kDocKind, space.key())) return false;
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            if (!kept.contains(it.key()) && !store_.removeGroup(kTabKind, uuidText(it.key()))) return false;
        return true;
    });
    if (written) {
        docs_ = docs;
        gappedSpaces_.subtract(rewritten);
    }
    return written;
}

bool NoteRecords::putTrash(const QList<TrashedItem>& trash) {
    if (!trash_) load();
    const QList<TrashedItem> before = *trash_;
    QHash<QUuid, const TrashedItem*> old;
    for (const TrashedItem& item : before) old.insert(item.id, &item);
    const bool written = transaction([&] {
        QSet<QUuid> kept;
        QJsonArray order;
        for (const TrashedItem& item : trash) {
            kept.insert(item.id);
            order.append(uuidText(item.id));
            const TrashedItem* held = old.value(item.id);
            if (held && sameItem(*held, item)) continue;
            const std::optional<QByteArray> value = trashValue(item);
            if (!value || !store_.put(kTrashKind, QString(), uuidText(item.id), *value)) return false;
        }
        for (const TrashedItem& item : before)
            if (!kept.contains(item.id) && !store_.remove(kTrashKind, QString(), uuidText(item.id))) return false;
        bool sameOrder = before.size() == trash.size();
        for (qsizetype i = 0; sameOrder && i < trash.size(); ++i) sameOrder = before[i].id == trash[i].id;
        return sameOrder || store_.put(kMetaKind, QString(), kTrashOrderKey, compact(order));
    });
    if (written) trash_ = trash;
    return written;
}

bool NoteRecords::putHistory(const SpaceNotesManager::SpaceHistory& history) {
    if (!history_) load();
    const SpaceNotesManager::SpaceHistory before = *history_;
    const bool written = transaction([&] {
        for (auto it = history.cbegin(); it != history.cend(); ++it)
            if (before.value(it.key()) != it.value() || !before.contains(it.key()))
                if (!store_.put(kHistoryKind, QString(), it.key(), compact(NotesJson::encode(it.value())))) return false;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!history.contains(it.key()) && !store_.remove(kHistoryKind, QString(), it.key())) return false;
        return true;
    });
    if (written) history_ = history;
    return written;
}

std::optional<QByteArray> NoteRecords::beforeStableIdentity() const {
    return store_.value(kMetaKind, QString(), kBeforeStableKey);
}

bool NoteRecords::putBeforeStableIdentity(const QByteArray& data) {
    return store_.put(kMetaKind, QString(), kBeforeStableKey, data);
}

bool NoteRecords::migrateFrom(platform::Defaults& defaults, StoredValueBackup& backup, FromSettings* read) {
    const QString keys[] = {SpaceNotesManager::docsKey, SpaceNotesManager::trashKey, SpaceNotesManager::historyKey,
                            SpaceNotesManager::beforeStableKey};
    QStringList present;
    for (const QString& key : keys)
        if (defaults.contains(key)) present.append(key);
    if (present.isEmpty()) return true;

    // Each collection is read as the settings file's reader read it: a record that does not
    // decode is left out, the rest moves.
    QList<std::pair<QString, QString>> undecodable;  // key, error
    const auto decoded = [&](const QString& key, auto decode) {
        QString error;
        QStringList skipped;
        decltype(decode(QByteArray(), &error, &skipped)) result;
        if (!present.contains(key)) return result;
        if (const std::optional<QByteArray> data = dataUnder(defaults, key, &error))
            result = decode(*data, &error, &skipped);
        if (!result) undecodable.append({key, error});
        else if (!skipped.isEmpty()) undecodable.append({key, QStringLiteral("left out: ") + skipped.join(QStringLiteral("; "))});
        return result;
    };
    read->docs = decoded(SpaceNotesManager::docsKey, [](const QByteArray& d, QString* e, QStringList* s) {
        return NotesJson::decodeStore(d, e, s);
    });
    read->trash = decoded(SpaceNotesManager::trashKey, [](const QByteArray& d, QString* e, QStringList* s) {
        return NotesJson::decodeTrash(d, e, s);
    });
    read->history = decoded(SpaceNotesManager::historyKey, [](const QByteArray& d, QString* e, QStringList* s) {
        return NotesJson::decodeHistory(d, e, s);
    });
    // The backup is kept byte for byte; without one, the file's notes as they are now are it.
    QString error;
    std::optional<QByteArray> before;
    if (present.contains(SpaceNotesManager::beforeStableKey)) {
        before = dataUnder(defaults, SpaceNotesManager::beforeStableKey, &error);
        if (!before) undecodable.append({SpaceNotesManager::beforeStableKey, error});
    } else if (read->docs) {
        before = defaults.dataValue(SpaceNotesManager::docsKey);
    }

    const Notes held = load();
    const bool stored = transaction([&] {
        if (read->docs && !held.stored && !putDocs(*read->docs)) return false;
        if (read->trash && held.trash.isEmpty() && !putTrash(*read->trash)) return false;
        if (read->history && held.history.isEmpty() && !putHistory(*read->history)) return false;
        if (before && !beforeStableIdentity() && !putBeforeStableIdentity(*before)) return false;
        return true;
    });
    if (!stored) {
        WLOG(QStringLiteral("[Notes] Could not move the notes from the settings file into the record store (%1); both "
                            "are left as they were and the move is tried again at the next start")
                 .arg(store_.lastError()));
        return false;
    }
    // What did not decode stays in the settings file under a backup key.
    const QStringList moved = backup.removeMoved(present, undecodable);
    WLOG(QStringLiteral("[Notes] Moved %1 from the settings file into the record store").arg(moved.join(QStringLiteral(", "))));
    return true;
}

}  // namespace wendlow
