/*
 * Keeps a list of identities whose index is the desktop position and mirrors it to a JSON file.
 * The constructor loads the file, ensure() appends random identities for positions not covered
 * yet, and save() rewrites the whole list. A file that exists but cannot be used clears readable_,
 * which blocks later saves.
 */
#include "platform/x11/X11DesktopIdentities.h"

#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>

#include <limits>

namespace wendlow::platform::x11 {

X11DesktopIdentities::X11DesktopIdentities(QString filePath) : path_(std::move(filePath)) { load(); }

void X11DesktopIdentities::load() {
    QFile file(path_);
    // No file yet is no error: readable_ stays true, so the first save can create it.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        readable_ = false;
        qWarning("wendlow: cannot read %s: %s", qPrintable(path_), qPrintable(file.errorString()));
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonValue desktops = doc.object().value("desktops");
    if (!desktops.isArray()) {
        readable_ = false;
        qWarning("wendlow: %s is not a desktop list; leaving it untouched", qPrintable(path_));
        return;
    }
    // The index is the position, so skipping one bad entry would shift the later ones: with the
    // third of five damaged, only the first two are kept. A missing or non-integer id reads as 0
    // and counts as damaged.
    for (const QJsonValue& v : desktops.toArray()) {
        const QJsonObject o = v.toObject();
        const qint64 id = o.value("id").toInteger();
        const QString uuid = o.value("uuid").toString();
        // A damaged entry ends the list; the positions after it get new identities.
        if (id <= 0 || QUuid::fromString(uuid).isNull() || positionOf(id) >= 0) break;
        identities_.append({id, uuid});
    }
}

int X11DesktopIdentities::positionOf(qint64 id) const {
    for (int i = 0; i < identities_.size(); ++i)
        if (identities_[i].id == id) return i;
    return -1;
}

bool X11DesktopIdentities::ensure(int count) {
    if (count <= identities_.size()) return true;
    while (identities_.size() < count) {
        // IDs stay within 31 bits so they survive every JSON reader as exact numbers.
        qint64 id = 0;
        // The upper bound is exclusive, and an id already in the list is drawn again, as
        // positionOf() needs ids to be unique.
        do {
            id = QRandomGenerator::global()->bounded(1, std::numeric_limits<qint32>::max());
        } while (positionOf(id) >= 0);
        identities_.append({id, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()});
    }
    return save();
}

bool X11DesktopIdentities::save() {
    if (!readable_) return false;
    QJsonArray list;
    for (const Identity& i : identities_) list.append(QJsonObject{{"id", i.id}, {"uuid", i.uuid}});
    QString error;
    if (AtomicFileWriter::write(path_, QJsonDocument(QJsonObject{{"desktops", list}}).toJson(), AtomicFileWriter::Options::inNewFolder(),
                                &error))
        return true;
    qWarning("wendlow: %s", qPrintable(error));
    return false;
}

}  // namespace wendlow::platform::x11
