#pragma once

#include <QString>

namespace wendlow::platform {

// The app's own modules: parts built as shared objects so that their heavy libraries (Qt
// Network for HTTP) are mapped only by a run that uses them, and its helper programs (the clip
// decoder, which keeps FFmpeg out of the app's process). Each is found by its full path (see
// path), from whichever thread asks.
class AppModules {
public:
    // Where `module` (a file name) is opened or run from: the first of lib/wendlow of an
    // install beside the program, the program's own folder and the build's lib/ folder that
    // holds it.
    // A bare name is not left to the loader's search, which depends on the run path of the
    // library that calls it (a sanitizer's library, for one, has none). A name with a slash,
    // or one found nowhere, is returned as it is.
    static QString path(const QString& module);

    // The module's entry point `symbol`, the module opened once and never closed: what it made
    // may outlive any caller. Null, with why in `error`, when the module or the symbol is
    // missing. A failure is logged once, as "<unavailable>: <why>".
    static void* entryPoint(const QString& module, const char* symbol, const char* unavailable,
                            QString* error = nullptr);
};

}  // namespace wendlow::platform
