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
// `open` starts a program with its arguments; it and the fallback run on the main queue.
void revealFile(QDBusConnection bus, const QString& path,
                std::function<bool(const QString& program, const QStringList& arguments)> open, QObject* context);

}  // namespace wendlow::platform::x11
