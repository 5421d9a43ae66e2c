#pragma once

#include "services/layoutmodel/LayoutDisplay.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// One captured window. Frames are global, origin top left.
struct LayoutWindow {
    QString title;
    LayoutWindowFrame frame;
    std::optional<LayoutWindowFrame> normalizedFrame;  // fractions of `display`'s work area
    bool isMinimized = false;
    bool isMainCandidate = false;
    qint64 orderIndex = 0;     // among the app's captured windows, front to back
    qint64 stackingIndex = 0;  // in the whole on-screen window list, front to back
    std::optional<LayoutDisplay> display;

    bool operator==(const LayoutWindow&) const = default;
    // "normalizedFrame" and "display" only when present; the six others always.
    QJsonObject toJson() const;
    static std::optional<LayoutWindow> fromJson(const QJsonValue& json);
};

// One app of a capture, its windows front to back.
struct LayoutApp {
    QString bundleIdentifier;
    QString displayName;
    QList<LayoutWindow> windows;

    bool operator==(const LayoutApp&) const = default;
    QJsonObject toJson() const;
    static std::optional<LayoutApp> fromJson(const QJsonValue& json);
};

// One capture of the visible windows of every app.
struct WindowLayout {
    qint64 version = 1;
    QDateTime capturedAt;
    QList<LayoutApp> apps;

    // "capturedAt" as seconds since 1 January 2001 UTC.
    QJsonObject toJson() const;
    // None when any required member of the record or of one it holds is missing or of the
    // wrong type; the version is not checked.
    static std::optional<WindowLayout> fromJson(const QJsonValue& json);
};

size_t qHash(const LayoutWindowFrame& frame, size_t seed = 0);
size_t qHash(const LayoutWindow& window, size_t seed = 0);
size_t qHash(const LayoutApp& app, size_t seed = 0);

// Where a captured window goes on today's displays.
struct WindowPlacement {
    QRectF frame;
    LayoutDisplay display;

    // A window without a normalized frame goes, clamped, to the display it overlaps most;
    // one with a normalized frame to its saved display's match at the same fractions. Either
    // falls back to the main display (else the first). None only without displays.
    static std::optional<WindowPlacement> resolve(const LayoutWindow& window, const QList<LayoutDisplay>& displays,
                                                  const QHash<LayoutDisplay, LayoutDisplay>& matches);
};

}  // namespace wendlow
