#pragma once

#include <QList>
#include <QString>

namespace wendlow::platform::x11 {

// The Space ID and UUID of each desktop position. X11 desktops have no identity of their
// own, so the first time a position is seen it gets a random non-zero ID and a UUID, kept in
// a JSON file so that the same position keeps them across restarts. Positions are never
// forgotten: a desktop that is removed and added again gets its old identity back.
class X11DesktopIdentities {
public:
    struct Identity {
        qint64 id = 0;
        QString uuid;
    };

    explicit X11DesktopIdentities(QString filePath);

    // Gives every position below `count` an identity, writing the file when one was added.
    // Returns false when that write failed (the identities are kept in memory and written
    // again with the next new one).
    bool ensure(int count);
    // The identity of a position; ensure() must have covered it.
    Identity at(int position) const { return identities_.value(position); }
    // The position of a Space ID, -1 when no position has it.
    int positionOf(qint64 id) const;
    int size() const { return int(identities_.size()); }
    // False when the file existed but could not be read: identities then live in memory
    // only and the file is left untouched.
    bool isReadable() const { return readable_; }
    QString filePath() const { return path_; }

private:
    void load();
    bool save();

    QString path_;
    QList<Identity> identities_;
    bool readable_ = true;
};

}  // namespace wendlow::platform::x11
