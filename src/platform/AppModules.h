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
// for clips, Qt Network for HTTP) are mapped only by a run that uses them. A module is found
// through the program's run path (the build's lib/ folder, lib/wendlow beside an installed
// app), from whichever thread asks.
class AppModules {
public:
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
