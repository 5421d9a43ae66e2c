#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QStringList>

namespace wendlow::test {

// The notes collections in the JSON form the settings file's keys held ("noteDocsBySpace",
// "noteTrash", "noteSpaceHistory", "noteDocsBeforeStableIdentity"), read from the record
// store, so that tests name them as before; empty when the store holds none. Other keys are
// read from the standard defaults.
QByteArray storedNotes(platform::Platform& platform, const QString& key);

// The text of every text tab in the record store file of another process (the launched
// app's), read without writing to it.
QStringList storedNoteTexts(const QString& recordsFile);

}  // namespace wendlow::test
