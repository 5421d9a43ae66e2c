/*
 * Converts captured windows, apps and whole captures to and from JSON, hashes them, and works out
 * where a captured window belongs on the displays now present. Reading goes from the outside in: a
 * capture reads its apps, an app its windows, a window its frames and display, and a malformed
 * part at any depth makes the whole capture none. Hashing follows the same nesting.
 * WindowPlacement::resolve then takes one such window, picks a display for it, derives a frame and
 * clamps that frame to the display's visible frame.
 */
#include "services/layoutmodel/WindowLayout.h"

#include "services/core/ReferenceDate.h"

#include "platform/LooseValue.h"

#include <QJsonArray>


namespace wendlow {

using platform::loose::integer;

namespace {

// Reads every element or nothing.
template <typename T>
std::optional<QList<T>> list(const QJsonValue& v) {
    // A missing member arrives here as an undefined value and fails, while an empty array succeeds
    // with an empty list.
    if (!v.isArray()) return std::nullopt;
    QList<T> out;
    for (const QJsonValue& e : v.toArray()) {
        std::optional<T> item = T::fromJson(e);
        if (!item) return std::nullopt;
        out.append(*item);
    }
    return out;
}

template <typename T>
QJsonArray array(const QList<T>& items) {
    QJsonArray out;
    for (const T& i : items) out.append(i.toJson());
    return out;
}

}  // namespace

QJsonObject LayoutWindow::toJson() const {
    QJsonObject json{{QStringLiteral("title"), title},
                     {QStringLiteral("frame"), frame.toJson()},
                     {QStringLiteral("isMinimized"), isMinimized},
                     {QStringLiteral("isMainCandidate"), isMainCandidate},
                     {QStringLiteral("orderIndex"), orderIndex},
                     {QStringLiteral("stackingIndex"), stackingIndex}};
    if (normalizedFrame) json.insert(QStringLiteral("normalizedFrame"), normalizedFrame->toJson());
    if (display) json.insert(QStringLiteral("display"), display->toJson());
    return json;
}

std::optional<LayoutWindow> LayoutWindow::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject json = value.toObject();
    const QJsonValue title = json.value(QStringLiteral("title"));
    const QJsonValue minimized = json.value(QStringLiteral("isMinimized"));
    const QJsonValue main = json.value(QStringLiteral("isMainCandidate"));
    const std::optional<LayoutWindowFrame> frame = LayoutWindowFrame::fromJson(json.value(QStringLiteral("frame")));
    const std::optional<qint64> order = integer(json.value(QStringLiteral("orderIndex")));
    const std::optional<qint64> stacking = integer(json.value(QStringLiteral("stackingIndex")));
    // Each read above reports failure through its type or an empty optional, so this one check
    // covers all six required members before any optional is dereferenced.
    if (!title.isString() || !minimized.isBool() || !main.isBool() || !frame || !order || !stacking)
        return std::nullopt;
    LayoutWindow w{title.toString(), *frame, std::nullopt, minimized.toBool(), main.toBool(), *order, *stacking,
                   std::nullopt};
    const QJsonValue normalized = json.value(QStringLiteral("normalizedFrame"));
    // A missing member and an explicit null both mean that there is no normalized frame. Anything
    // else must parse, or the whole window is rejected instead of being kept without its
    // fractions.
    if (!normalized.isUndefined() && !normalized.isNull()) {
        w.normalizedFrame = LayoutWindowFrame::fromJson(normalized);
        if (!w.normalizedFrame) return std::nullopt;
    }
    const QJsonValue display = json.value(QStringLiteral("display"));
    // Same rule as for the normalized frame. The two are read independently, so a window may have
    // fractions but no display; resolve then applies them to its fallback display.
    if (!display.isUndefined() && !display.isNull()) {
        w.display = LayoutDisplay::fromJson(display);
        if (!w.display) return std::nullopt;
    }
    return w;
}

QJsonObject LayoutApp::toJson() const {
    return {{QStringLiteral("bundleIdentifier"), bundleIdentifier},
            {QStringLiteral("displayName"), displayName},
            {QStringLiteral("windows"), array(windows)}};
}

std::optional<LayoutApp> LayoutApp::fromJson(const QJsonValue& value) {
    // toObject() gives an empty object for any other kind of value, so the lookups merely find
    // nothing and the isObject() test can wait for the combined check below.
    const QJsonObject json = value.toObject();
    const QJsonValue bundle = json.value(QStringLiteral("bundleIdentifier"));
    const QJsonValue name = json.value(QStringLiteral("displayName"));
    std::optional<QList<LayoutWindow>> windows = list<LayoutWindow>(json.value(QStringLiteral("windows")));
    if (!value.isObject() || !bundle.isString() || !name.isString() || !windows) return std::nullopt;
    return LayoutApp{bundle.toString(), name.toString(), std::move(*windows)};
}

QJsonObject WindowLayout::toJson() const {
    return {{QStringLiteral("version"), version},
            {QStringLiteral("capturedAt"), secondsSinceReferenceDate(capturedAt)},
            {QStringLiteral("apps"), array(apps)}};
}

std::optional<WindowLayout> WindowLayout::fromJson(const QJsonValue& value) {
    const QJsonObject json = value.toObject();
    const std::optional<qint64> version = integer(json.value(QStringLiteral("version")));
    const QJsonValue at = json.value(QStringLiteral("capturedAt"));
    // Only a JSON number is accepted; a date written as text leaves this empty and fails the check
    // below.
    const std::optional<QDateTime> capturedAt =
        at.isDouble() ? dateFromSecondsSinceReferenceDate(at.toDouble()) : std::nullopt;
    std::optional<QList<LayoutApp>> apps = list<LayoutApp>(json.value(QStringLiteral("apps")));
    if (!value.isObject() || !version || !capturedAt || !apps) return std::nullopt;
    return WindowLayout{*version, *capturedAt, std::move(*apps)};
}

size_t qHash(const LayoutWindowFrame& f, size_t seed) { return qHashMulti(seed, f.x, f.y, f.width, f.height); }

size_t qHash(const LayoutWindow& w, size_t seed) {
    // The has_value() flags keep an absent frame or display apart from a default-constructed one,
    // since value_or feeds in the same fields for both. The hash covers the same members that
    // operator== compares; a member added to the struct can be added here too.
    return qHashMulti(seed, w.title, w.frame, w.normalizedFrame.has_value(),
                      w.normalizedFrame.value_or(LayoutWindowFrame{}), w.isMinimized, w.isMainCandidate, w.orderIndex,
                      w.stackingIndex, w.display.has_value(), w.display.value_or(LayoutDisplay{}));
}

size_t qHash(const LayoutApp& a, size_t seed) {
    size_t h = qHashMulti(seed, a.bundleIdentifier, a.displayName);
    // Each window's hash becomes the seed for the next, so the order of the windows counts, as it
    // does when two lists are compared.
    for (const LayoutWindow& w : a.windows) h = qHash(w, h);
    return h;
}

std::optional<WindowPlacement> WindowPlacement::resolve(const LayoutWindow& window,
                                                        const QList<LayoutDisplay>& displays,
                                                        const QHash<LayoutDisplay, LayoutDisplay>& matches) {
    if (displays.isEmpty()) return std::nullopt;
    LayoutDisplay fallback = displays.first();
    for (const LayoutDisplay& d : displays)
        if (d.isMain) {
            fallback = d;
            break;
        }
    // Without fractions only the saved global coordinates are left, so the display is chosen by
    // where that frame lies and `matches` is not consulted.
    if (!window.normalizedFrame) {
        const LayoutDisplay display = LayoutDisplay::bestDisplay(window.frame.rect(), displays).value_or(fallback);
        return WindowPlacement{clampFrame(window.frame.rect(), display.visibleFrame.rect()), display};
    }
    // A window without a saved display and a saved display without a match both end up as cend(),
    // so the next line sends either to the fallback.
    const auto match = window.display ? matches.constFind(*window.display) : matches.cend();
    const LayoutDisplay display = match != matches.cend() ? match.value() : fallback;
    const QRectF w = display.visibleFrame.rect();
    const LayoutWindowFrame& n = *window.normalizedFrame;
    // Fractions are scaled to the work area and shifted by its origin. With n at (0.5, 0) sized
    // 0.5 by 1 and a work area at (100, 25) sized 1000 by 800, the frame is at (600, 25) and 500
    // by 800.
    const QRectF frame(w.left() + n.x * w.width(), w.top() + n.y * w.height(), n.width * w.width(),
                       n.height * w.height());
    return WindowPlacement{clampFrame(frame, w), display};
}

}  // namespace wendlow
