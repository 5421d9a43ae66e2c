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
    // What a start does when no instance runs: run the app in this process (the app's own
    // program, started in the foreground or by the session), or start it apart from the
    // caller and hand it the request (the forwarders a script or the URL handler runs).
    enum class WhenNoneRuns { RunHere, StartApart };

    // The exit status when this start is done; none when it is to run the app here, which
    // then holds the instance lock in `instance` and opens `urls`. `appExecutable` is what a
    // workspace command, or a start told StartApart, starts when it finds no instance: apart
    // from the caller, after which it waits until the app has run the request and returns as
    // a start that found the app running does.
    static std::optional<int> run(int& argc, char** argv, const QString& appExecutable,
                                  std::unique_ptr<SingleInstance>* instance, QStringList* urls,
                                  WhenNoneRuns whenNoneRuns = WhenNoneRuns::RunHere);
    // This program's own file.
    static QString ownExecutable();
};

}  // namespace wendlow::app
