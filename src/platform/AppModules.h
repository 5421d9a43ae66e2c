#pragma once

#include <QString>

namespace wendlow::platform {

// The app's own modules: parts built as shared objects so that their heavy libraries (FFmpeg
// for clips, Qt Network for HTTP) are mapped only by a run that uses them. A module is found
// through the program's run path (the build's lib/ folder, lib/wendlow beside an installed
// app), opened once, by whichever thread asks first, and never closed: what it made may
// outlive any caller.
class AppModules {
public:
    // The module's entry point `symbol`; null, with why in `error`, when the module or the
    // symbol is missing. A failure is logged once, as "<unavailable>: <why>".
    static void* entryPoint(const QString& module, const char* symbol, const char* unavailable,
                            QString* error = nullptr);
};

}  // namespace wendlow::platform
