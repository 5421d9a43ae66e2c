/*
 * Keeps a domain's typed values in a map in memory and saves the whole map as one JSON file, each
 * value stored with a tag for its type. The constructor loads the file; later changes go into the
 * map under the mutex, set the dirty flag, raise a generation number and ask for a delayed write,
 * so that several changes share one. writePending() is the one place that writes the store's file,
 * whether the timer, synchronize(), a commit or the destructor asks. A transaction is a copy of
 * the map that is put back on failure. The database at the end creates one such store per domain
 * name and hands out references to it.
 */
#include "platform/FileDefaults.h"

#include "platform/AtomicFileWriter.h"
#include "platform/KeptAside.h"
#include "platform/RegularFileReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wendlow::platform {

namespace {

// Wraps a value with its type tag, since JSON alone could not tell data or a date from a string:
// the integer 5 becomes {"t": "int", "v": "5"}. An unsupported type gives a null value, which
// encode() leaves out. decodeValue() has to know each tag written here.
QJsonValue encodeValue(const QVariant& v) {
    QJsonObject o;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        o["t"] = "bool";
        o["v"] = v.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // Decimal text: JSON numbers would lose 64-bit precision.
        o["t"] = "int";
        o["v"] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double: {
        const double d = v.toDouble();
        o["t"] = "double";
        // JSON has no notation for infinities or NaN, so these go out as text under the same
        // "double" tag.
        if (std::isfinite(d))
            o["v"] = d;
        else
            o["v"] = std::isnan(d) ? QStringLiteral("nan") : (d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
        break;
    }
    case QMetaType::QString:
        o["t"] = "string";
        o["v"] = v.toString();
        break;
    case QMetaType::QByteArray:
        o["t"] = "data";
        o["v"] = QString::fromLatin1(v.toByteArray().toBase64());
        break;
    case QMetaType::QDateTime:
        o["t"] = "date";
        // Written in UTC: the instant survives, but the time zone the date was given in does not.
        o["v"] = v.toDateTime().toUTC().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray a;
        for (const QVariant& item : v.toList()) a.append(encodeValue(item));
        o["t"] = "array";
        o["v"] = a;
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject m;
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) m[it.key()] = encodeValue(it.value());
        o["t"] = "dict";
        o["v"] = m;
        break;
    }
    default:
        return QJsonValue();
    }
    return o;
}

// Strict on purpose: the tag and the JSON type must agree, or the value is refused. `out` is set
// on success alone, so a caller never sees half a value.
bool decodeValue(const QJsonValue& j, QVariant* out) {
    if (!j.isObject()) return false;
    const QJsonObject o = j.toObject();
    const QString t = o.value("t").toString();
    const QJsonValue v = o.value("v");
    if (t == "bool" && v.isBool()) {
        *out = v.toBool();
    } else if (t == "int" && v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        // Also refuses numbers outside qint64: "9223372036854775808" is one too large and fails
        // instead of wrapping.
        if (!ok) return false;
        *out = QVariant::fromValue<qint64>(n);
    } else if (t == "double") {
        if (v.isDouble()) {
            *out = v.toDouble();
        } else if (v.isString()) {
            const QString s = v.toString();
            if (s == "nan") *out = std::nan("");
            else if (s == "inf") *out = HUGE_VAL;
            else if (s == "-inf") *out = -HUGE_VAL;
            else return false;
        } else {
            return false;
        }
    } else if (t == "string" && v.isString()) {
        *out = v.toString();
    } else if (t == "data" && v.isString()) {
        // Read leniently, a damaged value would become other bytes and be written back so.
        const auto bytes = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes) return false;
        *out = *bytes;
    } else if (t == "date" && v.isString()) {
        const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!isWritableDate(d)) return false;
        *out = d;
    } else if (t == "array" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : v.toArray()) {
            QVariant decoded;
            // One bad item refuses the whole array, because leaving it out would shift the items
            // after it.
            if (!decodeValue(item, &decoded)) return false;
            list.append(decoded);
        }
        *out = list;
    } else if (t == "dict" && v.isObject()) {
        QVariantMap map;
        const QJsonObject m = v.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            QVariant decoded;
            if (!decodeValue(it.value(), &decoded)) return false;
            map.insert(it.key(), decoded);
        }
        *out = map;
    } else {
        return false;
    }
    return true;
}

// Works down through arrays and dictionaries, so an int 3 inside a list also becomes a qint64. A
// value then has the same type in memory as after a reload, where decodeValue() yields these
// forms.
QVariant normalised(const QVariant& v) {
    // Store every integer as qint64 and string lists as plain arrays, so reads see one form.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return QVariant::fromValue<qint64>(v.toLongLong());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : v.toList()) list.append(normalised(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) it.value() = normalised(it.value());
        return map;
    }
    default:
        return v;
    }
}

}  // namespace

QByteArray FileDefaults::encode(const QVariantMap& values) {
    QJsonObject root;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QJsonValue v = encodeValue(it.value());
        if (!v.isNull()) root[it.key()] = v;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Fails only when the bytes are not JSON or the top level is not an object, and then leaves
// `values` as it was. A single value that cannot be decoded does not fail the call; its key goes
// into `skipped`. `error` and `skipped` may be null, `values` may not.
bool FileDefaults::decode(const QByteArray& bytes, QVariantMap* values, QString* error, QStringList* skipped) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                        : QStringLiteral("not a JSON object");
        return false;
    }
    QVariantMap result;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        QVariant v;
        if (decodeValue(it.value(), &v)) result.insert(it.key(), v);
        else if (skipped) skipped->append(it.key());
    }
    *values = result;
    return true;
}

FileDefaults::FileDefaults(QString filePath, Scheduler* scheduler, QObject* parent)
    : Defaults(parent), path_(std::move(filePath)), scheduler_(scheduler) {
    load();
}

FileDefaults::~FileDefaults() {
    // A pending task holds this object weakly and is dropped with it; the scheduler may
    // already be gone, so it is not called.
    pendingWrite_ = 0;
    // An open transaction was never committed, so its values are undone first. Changes from before
    // its begin are dirty again after that and are written by the next call.
    if (transaction_) rollbackTransaction();
    writePending();
}

// Runs from the constructor, before another thread can know the object, and so takes no lock. It
// ends in one of three ways: the file is used in full, used without some values once a copy is
// kept, or moved aside for an empty start. If the copy or the move fails, readable_ goes false and
// writePending() refuses to write.
void FileDefaults::load() {
    // Our own leftovers of writes cut short by a kill; a store is read at start, before any write.
    AtomicFileWriter::removeStaleTemporaries(path_);
    // No file is a normal first start: the store is empty, readable and not dirty, so nothing is
    // created until a value changes.
    if (!QFileInfo::exists(path_)) return;
    QString readError;
    QStringList skipped;
    QString why;
    const std::optional<QByteArray> bytes = RegularFileReader::read(path_, &why);
    if (!bytes)
        readError = QStringLiteral("cannot read %1: %2").arg(path_, why);
    else if (!decode(*bytes, &values_, &why, &skipped))
        readError = QStringLiteral("cannot read %1: %2").arg(path_, why);
    const QDateTime now = scheduler_ ? scheduler_->now().toLocalTime() : QDateTime::currentDateTime();
    if (readError.isEmpty() && skipped.isEmpty()) return;

    if (readError.isEmpty()) {
        // One bad value hides nothing else: the rest is used, the file as it was is copied
        // aside, and the next write leaves the unreadable values out.
        QStringList quoted;
        for (const QString& key : std::as_const(skipped)) quoted.append(QLatin1Char('"') + key + QLatin1Char('"'));
        error_ = QStringLiteral("values in %1 that cannot be read: %2").arg(path_, quoted.join(QStringLiteral(", ")));
        const QString aside = keptAsidePathFor(path_, now);
        AtomicFileWriter::Options options;
        options.links = AtomicFileWriter::Links::Replace;
        // The copy holds the user's settings, so only the owner may read or write it.
        options.mode = 0600u;
        QString copyError;
        if (AtomicFileWriter::write(aside, *bytes, options, &copyError)) {
            keptAside_ = aside;
            // Marked dirty although the user changed nothing: otherwise the bad values would stay
            // in the file and each start would copy it aside again.
            dirty_ = true;
            scheduleWrite();
            std::fprintf(stderr, "[Defaults] %s; they were left out and the file as it was is kept as %s\n", qPrintable(error_),
                         qPrintable(aside));
            return;
        }
        // Without the copy, writing back would lose the values left out.
        readable_ = false;
        error_ += QStringLiteral(" (could not copy it aside: %1)").arg(copyError);
        std::fprintf(stderr, "[Defaults] %s; the file is left untouched\n", qPrintable(error_));
        return;
    }

    values_.clear();
    error_ = readError;
    // The unreadable file is kept whole under a dated name, and the domain starts afresh so
    // that what the user does from now on is saved.
    const QString aside = keptAsidePathFor(path_, now);
    // Nothing is marked dirty after the move, so a new file appears only with the next change.
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) == 0) {
        keptAside_ = aside;
        std::fprintf(stderr, "[Defaults] %s; kept it as %s and starting on defaults\n", qPrintable(error_),
                     qPrintable(aside));
        return;
    }
    readable_ = false;
    // errno still holds the reason from rename(); a library call put in between could overwrite
    // it.
    error_ += QStringLiteral(" (could not move it aside: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    std::fprintf(stderr, "[Defaults] %s; running on defaults, the file is left untouched\n", qPrintable(error_));
}

QVariant FileDefaults::value(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return values_.value(key);
}

// The result tells whether saving works, not whether the value was taken: false from the last line
// still leaves the new value in memory. Without a scheduler, and outside a transaction, the write
// has already been tried by then; with one, the answer rests on earlier writes. Setting an equal
// value again still counts as a change and emits the signal.
bool FileDefaults::setValue(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return !failingOrUnreadable();
    }
    if (!isStorable(value)) return false;
    {
        // The lock ends before changed() is called, because that emits a signal whose slots may
        // call back into the store, and writePending() takes the mutex itself.
        QMutexLocker lock(&mutex_);
        values_.insert(key, normalised(value));
        dirty_ = true;
        ++generation_;
    }
    changed(key);
    return !failingOrUnreadable();
}

void FileDefaults::remove(const QString& key) {
    {
        QMutexLocker lock(&mutex_);
        // Removing an absent key causes neither a write nor a signal.
        if (!values_.contains(key)) return;
        values_.remove(key);
        dirty_ = true;
        ++generation_;
    }
    changed(key);
}

void FileDefaults::changed(const QString& key) {
    // Inside a transaction no write is scheduled; commitTransaction() does the writing.
    if (!transaction_) scheduleWrite();
    emit valueChanged(key);
}

// The first change starts the delay and later ones join it without restarting it, so a steady
// stream of changes cannot put the write off forever. Without a scheduler the write happens at
// once.
void FileDefaults::scheduleWrite() {
    if (!scheduler_)
        writePending();
    else if (!pendingWrite_)
        pendingWrite_ = scheduler_->after(
            writeDelay,
            [this] {
                // Cleared first, so writePending() does not try to cancel the task it is running
                // in.
                pendingWrite_ = 0;
                writePending();
            },
            this);
}

bool FileDefaults::failingOrUnreadable() const {
    QMutexLocker lock(&mutex_);
    return failing_ || !readable_;
}

QStringList FileDefaults::keys() const {
    QMutexLocker lock(&mutex_);
    return values_.keys();
}

bool FileDefaults::synchronize() { return writePending(); }

bool FileDefaults::hasPendingWrite() const {
    QMutexLocker lock(&mutex_);
    return dirty_;
}

bool FileDefaults::isReadable() const {
    QMutexLocker lock(&mutex_);
    return readable_;
}

QString FileDefaults::lastError() const {
    QMutexLocker lock(&mutex_);
    return error_;
}

QString FileDefaults::keptAsidePath() const {
    QMutexLocker lock(&mutex_);
    return keptAside_;
}

// Encodes under the lock, writes without it and then takes it again to record the outcome, so
// readers do not wait for the disk. After a failure the dirty flag stays set, and the next change
// or synchronize() tries again.
bool FileDefaults::writePending() {
    // This write covers what the waiting task would have saved.
    if (pendingWrite_ && scheduler_) scheduler_->cancel(pendingWrite_);
    pendingWrite_ = 0;
    QByteArray bytes;
    quint64 written = 0;
    {
        QMutexLocker lock(&mutex_);
        if (!readable_) return false;  // never overwrite a file we could not read
        // With nothing to write, the answer repeats how the last write went.
        if (!dirty_) return !failing_;
        bytes = encode(values_);
        // Remembers which state was encoded. If 7 is written and a setValue() meanwhile makes it
        // 8, the two differ below and the store stays dirty.
        written = generation_;
    }
    QString error;
    const bool ok = AtomicFileWriter::write(path_, bytes, AtomicFileWriter::Options::inNewFolder(), &error);
    bool firstFailure = false;
    {
        QMutexLocker lock(&mutex_);
        if (ok) {
            // Only what was encoded is on disk; a change made meanwhile stays pending.
            dirty_ = generation_ != written;
        } else {
            error_ = error;
            // True only when the write before had not failed, which limits the signal to one per
            // run of failures. It is emitted further down, after the lock is released.
            firstFailure = !failing_;
        }
        failing_ = !ok;
    }
    if (firstFailure) emit writeFailed(error);
    return ok;
}

void FileDefaults::beginTransaction() {
    QMutexLocker lock(&mutex_);
    // Copying the map is cheap, since Qt shares the data until one side changes. A second begin
    // keeps the first copy, so the first commit or rollback ends the transaction.
    if (!transaction_) transaction_.emplace(values_, dirty_);
}

bool FileDefaults::commitTransaction() {
    // Without an open transaction this is a plain write, and a failure undoes nothing.
    if (!transaction_) return writePending();
    const auto [before, wasDirty] = std::move(*transaction_);
    // Closed before writing and restoring, because slots that answer the signals with a setValue()
    // need their change scheduled as usual. On a store that is not readable the write always
    // fails, so the transaction's values are undone.
    transaction_.reset();
    if (writePending()) return true;
    restore(before, wasDirty);
    return false;
}

void FileDefaults::rollbackTransaction() {
    if (!transaction_) return;
    const auto [before, wasDirty] = std::move(*transaction_);
    transaction_.reset();
    restore(before, wasDirty);
}

// Puts back the dirty flag along with the values, so changes that were pending before the
// transaction are still pending.
void FileDefaults::restore(const QVariantMap& values, bool dirty) {
    QStringList differing;
    {
        QMutexLocker lock(&mutex_);
        // Keys from both maps are needed, as a key may exist on one side only. Going from {a: 1,
        // c: 3} back to {a: 1, b: 2} signals b and c but not a.
        QSet<QString> keys(values_.keyBegin(), values_.keyEnd());
        for (auto it = values.keyBegin(); it != values.keyEnd(); ++it) keys.insert(*it);
        for (const QString& key : keys)
            if (values_.value(key) != values.value(key)) differing.append(key);
        values_ = values;
        dirty_ = dirty;
        // Raised although the values go back: a write under way on another thread would otherwise
        // take the restored state for the one it saved.
        ++generation_;
    }
    for (const QString& key : std::as_const(differing)) emit valueChanged(key);
}

FileDefaultsDatabase::FileDefaultsDatabase(QString folder, QString standardDomainName, Scheduler* scheduler)
    : folder_(std::move(folder)), standardName_(std::move(standardDomainName)), scheduler_(scheduler) {}

Defaults& FileDefaultsDatabase::standard() { return domain(standardName_); }

Defaults& FileDefaultsDatabase::domain(const QString& name) {
    QMutexLocker lock(&mutex_);
    // The lock is held while a new store loads, so two threads asking for the same name get the
    // same one. The map holds pointers, so a reference given out stays valid when more domains are
    // added.
    auto it = domains_.find(name);
    if (it == domains_.end())
        it = domains_.insert(name, std::make_shared<FileDefaults>(QDir(folder_).filePath(name + ".json"), scheduler_));
    return *it.value();
}

// Copies the list under the lock and writes without it, so domain() is not held up by the disk.
bool FileDefaultsDatabase::flush() {
    QList<std::shared_ptr<FileDefaults>> domains;
    {
        QMutexLocker lock(&mutex_);
        domains = domains_.values();
    }
    bool ok = true;
    // A failure does not end the loop, so the remaining domains still get their write. Domains
    // without pending changes are passed over and cannot make the result false.
    for (const auto& d : domains)
        if (d->hasPendingWrite() && !d->synchronize()) ok = false;
    return ok;
}

}  // namespace wendlow::platform

#include "moc_FileDefaults.cpp"
