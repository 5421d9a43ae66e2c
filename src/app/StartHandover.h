#pragma once

#include "app/SingleInstance.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace wendlow::app {

// What every start does before the app itself loads: `wendlow workspace …` is handed to the
// running instance; otherwise the command line is read (help, version, the URLs) and the URLs,
// or a reopen, go to the running instance when there is one. Qt Core and Network only, so the
// forwarder that runs it loads no GUI library.
class StartHandover {
public:
    // The exit status when this start is done; none when it is to run the app, which then
    // holds the instance lock in `instance` and opens `urls`. `appExecutable` is started when
    // a workspace command finds no instance.
    static std::optional<int> run(int& argc, char** argv, const QString& appExecutable,
                                  std::unique_ptr<SingleInstance>* instance, QStringList* urls);
    // This program's own file.
    static QString ownExecutable();
};

}  // namespace wendlow::app
