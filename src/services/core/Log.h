#pragma once

#include <QString>

#include <functional>
#include <source_location>

namespace wendlow {

// The one log call. Use WLOG(message): the caller's file, function and line are filled in
// at build time. Returns at once; the file work happens on the logger's own thread.
void logMessage(const QString& message, const char* file, const char* function, int line);

// True while the "debug.verboseLogging" default is true (read at each call).
bool verboseLogging();

// The trace lines of hotkey registration, the switcher, the automations and the pomodoro
// timer ("[Hotkey] …"). They go to the log file like every other line, with the caller's file,
// function and line: an app that runs for days must not fill a standard output that nothing
// rotates.
void printLine(const QString& line, std::source_location where = std::source_location::current());

// Sends what Qt and the app print through Qt's message functions (qInfo, qWarning,
// qCritical, qFatal) to the log file as well as on to the handler installed before, so an
// app started at login keeps them. Debug messages only while verbose logging is on. Call
// once, in the process that owns the log.
void logQtMessages();

// Tests: observe every logged message and printed line on the calling thread. Pass an
// empty function to stop.
void setLogTap(std::function<void(const QString& message)> tap);
void setPrintTap(std::function<void(const QString& line)> tap);

// How log lines write a flag.
inline const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace wendlow

#define WLOG(message) ::wendlow::logMessage((message), __FILE__, __func__, __LINE__)
