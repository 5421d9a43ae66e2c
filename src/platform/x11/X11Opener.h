#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace wendlow::platform::x11 {

// Starts an opener program (xdg-open) and answers once, on a later turn of the main queue,
// whether it opened: one that cannot start, or ends with a status other than 0 within
// `settle`, failed (the reason in words, then what it wrote on standard error, as
// ProgramFailure puts them); status 0,
// or still running after `settle`, opened, since xdg-open waits for some handlers until they
// quit. The child belongs to `context`.
void runOpener(const QString& program, const QStringList& arguments, QObject* context, std::chrono::milliseconds settle,
               std::function<void(bool ok, const QString& error)> done);

}  // namespace wendlow::platform::x11
