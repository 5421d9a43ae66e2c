#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace wendlow::platform::x11 {

// Shows a file selected in the desktop's file manager through the session bus's
// org.freedesktop.FileManager1 ShowItems. When no file manager answers, the file's folder
// is opened with xdg-open instead, given as one file URL (never through a shell).
// `open` starts a program with its arguments and answers whether it opened; it and the
// fallback run on the main queue. `done` answers once whether the file manager showed the
// file or the folder was opened, with the opener's reason when neither worked.
using RevealDone = std::function<void(bool ok, const QString& error)>;
using RevealOpener = std::function<void(const QString& program, const QStringList& arguments, RevealDone done)>;
void revealFile(QDBusConnection bus, const QString& path, RevealOpener open, QObject* context, RevealDone done);

}  // namespace wendlow::platform::x11
