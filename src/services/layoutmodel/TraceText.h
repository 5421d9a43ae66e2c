#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

// The text forms in which window log and trace lines print values, the same whatever the
// user's locale.
struct TraceText {
    // The shortest text that reads back as the same double, with at least one fractional
    // digit: "600.0", "0.1", "1e-05", "1e+16", "nan", "inf".
    static QString number(double value);
    // "(x, y, w, h)" and "(w, h)".
    static QString rect(const QRectF& rect);
    static QString size(const QSizeF& size);
    // "Optional(…)" around the text of a present value, "nil" for an absent one.
    static QString optional(const std::optional<QString>& text);
    template <typename T, typename F>
    static QString optional(const std::optional<T>& value, F&& toText) {
        return optional(value ? std::optional<QString>(toText(*value)) : std::nullopt);
    }
    // ["a", "b"], with quotes and backslashes escaped.
    static QString stringList(const QStringList& list);
};

}  // namespace wendlow
