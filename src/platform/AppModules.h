#pragma once

#include <QString>

#include <memory>

namespace wendlow::platform {

// One use of a module opened by AppModules::hold: the module stays mapped while any use of it
// lives, and the last one to go closes it. Whatever the module made must be gone by then (its
// code and its libraries leave the process).
class ModuleUse {
public:
    ModuleUse(void* handle, void* entry) : handle_(handle), entry_(entry) {}
    ~ModuleUse();
    ModuleUse(const ModuleUse&) = delete;
    ModuleUse& operator=(const ModuleUse&) = delete;

    void* entry() const { return entry_; }

private:
    void* handle_;
    void* entry_;
};

// The app's own modules: parts built as shared objects so that their heavy libraries (FFmpeg
// for clips, Qt Network for HTTP) are mapped only by a run that uses them. A module is opened
// by its full path (see path), from whichever thread asks.
class AppModules {
public:
    // Where `module` (a file name) is opened from: the first of lib/wendlow of an install
    // beside the program, the program's own folder and the build's lib/ folder that holds it.
    // A bare name is not left to the loader's search, which depends on the run path of the
    // library that calls it (a sanitizer's library, for one, has none). A name with a slash,
    // or one found nowhere, is returned as it is.
    static QString path(const QString& module);

    // The module's entry point `symbol`, the module opened once and never closed: what it made
    // may outlive any caller. Null, with why in `error`, when the module or the symbol is
    // missing. A failure is logged once, as "<unavailable>: <why>".
    static void* entryPoint(const QString& module, const char* symbol, const char* unavailable,
                            QString* error = nullptr);
    // The module opened for as long as the use lives, for a module whose work has an end (the
    // clip decoder): null, logged once as above, when the module or the symbol is missing.
    static std::unique_ptr<ModuleUse> hold(const QString& module, const char* symbol, const char* unavailable,
                                           QString* error = nullptr);
};

}  // namespace wendlow::platform
