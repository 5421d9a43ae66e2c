#include "services/notes/NotesJson.h"

#include "services/core/ReferenceDate.h"
#include "services/settings/SpaceAutomation.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace wendlow::NotesJson {

namespace {

// Reads one record's keys; the first problem ends the read and is kept for the message.
class Reader {
public:
    Reader(const QJsonValue& value, const char* what, QString* error) : what_(what), error_(error) {
        if (!value.isObject()) fail(QStringLiteral("not an object"));
        else object_ = value.toObject();
    }
    bool ok() const { return ok_; }

    bool fail(const QString& why) {
        if (ok_ && error_) *error_ = QStringLiteral("%1: %2").arg(QString::fromLatin1(what_), why);
        ok_ = false;
        return false;
    }

    // Absent (missing or null) gives nothing; a present value of another type fails.
    std::optional<QJsonValue> get(const char* key, bool required) {
        const QJsonValue v = object_.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            if (required) fail(QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return std::nullopt;
        }
        return v;
    }
    std::optional<QString> string(const char* key, bool required = false) {
        auto v = get(key, required);
        if (!v) return std::nullopt;
        if (!v->isString()) return wrong(key), std::nullopt;
        return v->toString();
    }
    std::optional<bool> boolean(const char* key, bool required = false) {
        auto v = get(key, required);
        if (!v) return std::nullopt;
        if (!v->isBool()) return wrong(key), std::nullopt;
        return v->toBool();
    }
    std::optional<double> number(const char* key, bool required = false) {
        auto v = get(key, required);
        if (!v) return std::nullopt;
        if (!v->isDouble()) return wrong(key), std::nullopt;
        return v->toDouble();
    }
    std::optional<qint64> integer(const char* key, bool required = false) {
        auto v = get(key, required);
        if (!v) return std::nullopt;
        if (!v->isDouble()) return wrong(key), std::nullopt;
        const double d = v->toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            return wrong(key), std::nullopt;
        const qint64 i = v->toInteger(std::numeric_limits<qint64>::min());
        return i == std::numeric_limits<qint64>::min() ? qint64(d) : i;
    }
    std::optional<QUuid> uuid(const char* key, bool required = false) {
        auto s = string(key, required);
        if (!s) return std::nullopt;
        auto id = parseUuid(*s);
        if (!id) return wrong(key), std::nullopt;
        return id;
    }
    std::optional<QDateTime> date(const char* key, bool required = false) {
        auto d = number(key, required);
        if (!d) return std::nullopt;
        auto date = dateFromSecondsSinceReferenceDate(*d);
        if (!date) return wrong(key), std::nullopt;
        return date;
    }
    std::optional<QByteArray> bytes(const char* key, bool required = false) {
        auto s = string(key, required);
        if (!s) return std::nullopt;
        auto r = QByteArray::fromBase64Encoding(s->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r || s->size() % 4 != 0) return wrong(key), std::nullopt;
        return *r;
    }
    std::optional<QJsonArray> array(const char* key, bool required = false) {
        auto v = get(key, required);
        if (!v) return std::nullopt;
        if (!v->isArray()) return wrong(key), std::nullopt;
        return v->toArray();
    }

    static std::optional<QUuid> parseUuid(const QString& s) {
        if (s.size() != 36) return std::nullopt;
        for (qsizetype i = 0; i < 36; ++i) {
            const QChar c = s[i];
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                if (c != u'-') return std::nullopt;
            } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
                return std::nullopt;
            }
        }
        return QUuid::fromString(s);
    }

private:
    void wrong(const char* key) { fail(QStringLiteral("bad \"%1\"").arg(QLatin1String(key))); }

    const char* what_;
    QString* error_;
    QJsonObject object_;
    bool ok_ = true;
};

QJsonValue dateValue(const QDateTime& date) { return secondsSinceReferenceDate(date); }

std::optional<QJsonDocument> parse(const QByteArray& data, QString* error) {
    QJsonParseError parseError{};
    QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error) *error = parseError.errorString();
        return std::nullopt;
    }
    return doc;
}

// Writes the stored form straight into bytes: a whole store holds tens of megabytes of
// Base64, which a JSON object tree would copy into UTF-16 and back.
class Writer {
public:
    QByteArray out;

    void string(const QString& s) { raw(s.toUtf8()); }
    void raw(const QByteArray& utf8) {
        out += '"';
        for (char c : utf8) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (quint8(c) < 0x20) out += "\\u00" + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
                else out += c;
            }
        }
        out += '"';
    }
    void key(const char* k) {
        separator();
        out += '"';
        out += k;
        out += "\":";
        first_ = true;
    }
    void key(const QString& k) {
        separator();
        string(k);
        out += ':';
        first_ = true;
    }
    void begin(char c) {
        separator();
        out += c;
        first_ = true;
    }
    void end(char c) {
        out += c;
        first_ = false;
    }
    void value(const QString& s) { separator(); string(s); }
    void value(bool b) { separator(); out += b ? "true" : "false"; }
    void value(qint64 i) { separator(); out += QByteArray::number(i); }
    void value(double d) {
        separator();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) out += QByteArray::number(qint64(d));
        else out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    void base64(const QByteArray& bytes) {
        separator();
        out += '"';
        out += bytes.toBase64();
        out += '"';
    }

    void todo(const TodoItem& item) {
        begin('{');
        key("id"); value(uuidText(item.id));
        key("text"); value(item.text);
        key("done"); value(item.done);
        end('}');
    }
    void tab(const NoteTab& tab) {
        begin('{');
        key("id"); value(uuidText(tab.id));
        key("title"); value(tab.title);
        key("rtfData"); base64(tab.rtfData);
        key("kind"); value(NoteTab::rawValue(tab.kind));
        key("todos"); begin('[');
        for (const TodoItem& item : tab.todos) todo(item);
        end(']');
        end('}');
    }
    void doc(const NoteDoc& doc) {
        begin('{');
        key("id"); value(uuidText(doc.id));
        key("title"); value(doc.title);
        if (doc.frameString) { key("frameString"); value(*doc.frameString); }
        key("activeTab"); value(doc.activeTab);
        key("tabs"); begin('[');
        for (const NoteTab& t : doc.tabs) tab(t);
        end(']');
        key("isOpen"); value(doc.isOpen);
        if (doc.closedAt) { key("closedAt"); value(secondsSinceReferenceDate(*doc.closedAt)); }
        key("docked"); value(doc.docked);
        if (doc.nubPosY) { key("nubPosY"); value(*doc.nubPosY); }
        if (doc.nubDisplayID) { key("nubDisplayID"); value(*doc.nubDisplayID); }
        key("userMoved"); value(doc.userMoved);
        end('}');
    }
    void trashed(const TrashedItem& item) {
        begin('{');
        key("id"); value(uuidText(item.id));
        key("spaceKey"); value(item.spaceKey);
        key("deletedAt"); value(secondsSinceReferenceDate(item.deletedAt));
        if (item.doc) { key("doc"); doc(*item.doc); }
        if (item.tab) { key("tab"); tab(*item.tab); }
        if (item.sourceDocID) { key("sourceDocID"); value(uuidText(*item.sourceDocID)); }
        end('}');
    }

private:
    void separator() {
        if (first_) first_ = false;
        else out += ',';
    }
    bool first_ = true;
};

}  // namespace

QJsonObject encode(const TodoItem& item) {
    return {{QStringLiteral("id"), uuidText(item.id)}, {QStringLiteral("text"), item.text}, {QStringLiteral("done"), item.done}};
}

QJsonObject encode(const NoteTab& tab) {
    QJsonArray todos;
    for (const TodoItem& item : tab.todos) todos.append(encode(item));
    return {{QStringLiteral("id"), uuidText(tab.id)},
            {QStringLiteral("title"), tab.title},
            {QStringLiteral("rtfData"), QString::fromLatin1(tab.rtfData.toBase64())},
            {QStringLiteral("kind"), NoteTab::rawValue(tab.kind)},
            {QStringLiteral("todos"), todos}};
}

QJsonObject encode(const NoteDoc& doc) {
    QJsonArray tabs;
    for (const NoteTab& tab : doc.tabs) tabs.append(encode(tab));
    QJsonObject o{{QStringLiteral("id"), uuidText(doc.id)},
                  {QStringLiteral("title"), doc.title},
                  {QStringLiteral("activeTab"), doc.activeTab},
                  {QStringLiteral("tabs"), tabs},
                  {QStringLiteral("isOpen"), doc.isOpen},
                  {QStringLiteral("docked"), doc.docked},
                  {QStringLiteral("userMoved"), doc.userMoved}};
    if (doc.frameString) o.insert(QStringLiteral("frameString"), *doc.frameString);
    if (doc.closedAt) o.insert(QStringLiteral("closedAt"), dateValue(*doc.closedAt));
    if (doc.nubPosY) o.insert(QStringLiteral("nubPosY"), *doc.nubPosY);
    if (doc.nubDisplayID) o.insert(QStringLiteral("nubDisplayID"), *doc.nubDisplayID);
    return o;
}

QJsonObject encode(const TrashedItem& item) {
    QJsonObject o{{QStringLiteral("id"), uuidText(item.id)},
                  {QStringLiteral("spaceKey"), item.spaceKey},
                  {QStringLiteral("deletedAt"), dateValue(item.deletedAt)}};
    if (item.doc) o.insert(QStringLiteral("doc"), encode(*item.doc));
    if (item.tab) o.insert(QStringLiteral("tab"), encode(*item.tab));
    if (item.sourceDocID) o.insert(QStringLiteral("sourceDocID"), uuidText(*item.sourceDocID));
    return o;
}

QJsonObject encode(const SpaceNotesManager::SpaceSnapshot& snapshot) {
    return {{QStringLiteral("name"), snapshot.name}, {QStringLiteral("display"), snapshot.display}};
}

std::optional<TodoItem> decodeTodo(const QJsonValue& value, QString* error) {
    Reader r(value, "todo", error);
    TodoItem item;
    if (auto v = r.uuid("id", true)) item.id = *v;
    if (auto v = r.string("text", true)) item.text = *v;
    if (auto v = r.boolean("done", true)) item.done = *v;
    if (!r.ok()) return std::nullopt;
    return item;
}

std::optional<NoteTab> decodeTab(const QJsonValue& value, QString* error) {
    Reader r(value, "tab", error);
    NoteTab tab;
    if (auto v = r.uuid("id")) tab.id = *v;
    if (auto v = r.string("title")) tab.title = *v;
    if (auto v = r.bytes("rtfData")) tab.rtfData = *v;
    if (auto v = r.string("kind")) {
        if (auto kind = NoteTab::kindFromRawValue(*v)) tab.kind = *kind;
        else r.fail(QStringLiteral("unknown kind \"%1\"").arg(*v));
    }
    if (auto todos = r.array("todos")) {
        for (const QJsonValue& t : *todos) {
            auto item = decodeTodo(t, error);
            if (!item) return std::nullopt;
            tab.todos.append(*item);
        }
    }
    if (!r.ok()) return std::nullopt;
    return tab;
}

std::optional<NoteDoc> decodeDoc(const QJsonValue& value, QString* error) {
    Reader r(value, "note", error);
    NoteDoc doc;
    if (auto v = r.uuid("id")) doc.id = *v;
    if (auto v = r.string("title")) doc.title = *v;
    doc.frameString = r.string("frameString");
    if (auto v = r.integer("activeTab")) doc.activeTab = *v;
    if (auto tabs = r.array("tabs")) {
        doc.tabs.clear();
        for (const QJsonValue& t : *tabs) {
            auto tab = decodeTab(t, error);
            if (!tab) return std::nullopt;
            doc.tabs.append(*tab);
        }
    }
    if (auto v = r.boolean("isOpen")) doc.isOpen = *v;
    doc.closedAt = r.date("closedAt");
    if (auto v = r.boolean("docked")) doc.docked = *v;
    doc.nubPosY = r.number("nubPosY");
    doc.nubDisplayID = r.integer("nubDisplayID");
    if (auto v = r.boolean("userMoved")) doc.userMoved = *v;
    if (!r.ok()) return std::nullopt;
    return doc;
}

std::optional<SpaceNotesManager::SpaceSnapshot> decodeSnapshot(const QJsonValue& value, QString* error) {
    Reader r(value, "snapshot", error);
    SpaceNotesManager::SpaceSnapshot s;
    if (auto v = r.string("name", true)) s.name = *v;
    if (auto v = r.string("display", true)) s.display = *v;
    if (!r.ok()) return std::nullopt;
    return s;
}

std::optional<TrashedItem> decodeTrashedItem(const QJsonValue& value, QString* error) {
    Reader r(value, "trash entry", error);
    TrashedItem item;
    if (auto v = r.uuid("id", true)) item.id = *v;
    if (auto v = r.string("spaceKey", true)) item.spaceKey = *v;
    if (auto v = r.date("deletedAt", true)) item.deletedAt = *v;
    if (!r.ok()) return std::nullopt;
    if (auto v = r.get("doc", false)) {
        item.doc = decodeDoc(*v, error);
        if (!item.doc) return std::nullopt;
    }
    if (auto v = r.get("tab", false)) {
        item.tab = decodeTab(*v, error);
        if (!item.tab) return std::nullopt;
    }
    item.sourceDocID = r.uuid("sourceDocID");
    if (!r.ok()) return std::nullopt;
    return item;
}

QByteArray encodeStore(const SpaceNotesManager::Store& store) {
    Writer w;
    w.begin('{');
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        w.key(it.key());
        w.begin('[');
        for (const NoteDoc& doc : it.value()) w.doc(doc);
        w.end(']');
    }
    w.end('}');
    return w.out;
}

QByteArray encodeTrash(const QList<TrashedItem>& trash) {
    Writer w;
    w.begin('[');
    for (const TrashedItem& item : trash) w.trashed(item);
    w.end(']');
    return w.out;
}

QByteArray encodeHistory(const SpaceNotesManager::SpaceHistory& history) {
    QJsonObject o;
    for (auto it = history.cbegin(); it != history.cend(); ++it) o.insert(it.key(), encode(it.value()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray encodeStringMap(const QHash<QString, QString>& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it) o.insert(it.key(), it.value());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

namespace {

// A record that did not decode: with `skipped` it is named there ("<where>: <why>") and left
// out; without, `why` ends the read.
bool leaveOut(QStringList* skipped, QString* error, const QString& where, const QString& why) {
    if (skipped) {
        skipped->append(where + QStringLiteral(": ") + why);
        return true;
    }
    if (error) *error = why;
    return false;
}

}  // namespace

std::optional<SpaceNotesManager::Store> decodeStore(const QByteArray& data, QString* error, QStringList* skipped) {
    auto doc = parse(data, error);
    if (!doc) return std::nullopt;
    if (!doc->isObject()) {
        if (error) *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    SpaceNotesManager::Store store;
    const QJsonObject o = doc->object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString where = QStringLiteral("\"%1\"").arg(it.key());
        if (!it.value().isArray()) {
            if (!leaveOut(skipped, error, where, QStringLiteral("\"%1\" is not a list of notes").arg(it.key())))
                return std::nullopt;
            continue;
        }
        QList<NoteDoc> docs;
        const QJsonArray list = it.value().toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QString why;
            auto note = decodeDoc(list[i], &why);
            if (note) docs.append(*note);
            else if (!leaveOut(skipped, error, QStringLiteral("%1[%2]").arg(where).arg(i), why)) return std::nullopt;
        }
        store.insert(it.key(), docs);
    }
    return store;
}

std::optional<QList<TrashedItem>> decodeTrash(const QByteArray& data, QString* error, QStringList* skipped) {
    auto doc = parse(data, error);
    if (!doc) return std::nullopt;
    if (!doc->isArray()) {
        if (error) *error = QStringLiteral("not a JSON array");
        return std::nullopt;
    }
    QList<TrashedItem> items;
    const QJsonArray list = doc->array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString why;
        auto item = decodeTrashedItem(list[i], &why);
        if (item) items.append(*item);
        else if (!leaveOut(skipped, error, QStringLiteral("[%1]").arg(i), why)) return std::nullopt;
    }
    return items;
}

std::optional<SpaceNotesManager::SpaceHistory> decodeHistory(const QByteArray& data, QString* error,
                                                             QStringList* skipped) {
    auto doc = parse(data, error);
    if (!doc) return std::nullopt;
    if (!doc->isObject()) {
        if (error) *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    SpaceNotesManager::SpaceHistory history;
    const QJsonObject o = doc->object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        QString why;
        if (auto s = decodeSnapshot(it.value(), &why)) history.insert(it.key(), *s);
        else if (!leaveOut(skipped, error, QStringLiteral("\"%1\"").arg(it.key()), why)) return std::nullopt;
    }
    return history;
}

std::optional<QHash<QString, QString>> decodeStringMap(const QByteArray& data) {
    auto doc = parse(data, nullptr);
    if (!doc || !doc->isObject()) return std::nullopt;
    QHash<QString, QString> map;
    const QJsonObject o = doc->object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

std::optional<QMap<QString, LegacyNote>> decodeLegacy(const QByteArray& data) {
    auto doc = parse(data, nullptr);
    if (!doc || !doc->isObject()) return std::nullopt;
    QMap<QString, LegacyNote> notes;
    const QJsonObject o = doc->object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        Reader r(it.value(), "legacy note", nullptr);
        LegacyNote note;
        if (auto v = r.bytes("rtfData", true)) note.rtfData = *v;
        if (auto v = r.boolean("pinned", true)) note.pinned = *v;
        note.frameString = r.string("frameString");
        if (!r.ok()) return std::nullopt;
        notes.insert(it.key(), note);
    }
    return notes;
}

}  // namespace wendlow::NotesJson
