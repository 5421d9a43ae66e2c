/*
 * Renders numbers, rectangles, optionals and string lists as text for traces. The rectangle and
 * size forms go through number, so one value looks the same wherever it is printed. Digits come
 * from std::to_chars, which ignores the locale and without a precision gives the shortest text
 * that reads back exactly.
 */
#include "services/layoutmodel/TraceText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace wendlow {

QString TraceText::number(double value) {
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    const double magnitude = std::fabs(value);
    char buffer[64];
    // Fixed notation covers zero and magnitudes from 0.0001 up to, not including, 2^53. 600 gives
    // "600" and then gains ".0"; negative zero becomes "-0.0".
    if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
        QString text = QString::fromLatin1(buffer, end - buffer);
        if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
        return text;
    }
    // Very small and very large values in exponent form with a signed, two-digit exponent.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    // For 0.00001 the text "1e-05" splits into mantissa "1", sign "-" and exponent "05"; a
    // three-digit exponent keeps its digits.
    QString mantissa = text.left(e), exponent = text.mid(e + 1);
    QChar sign = QLatin1Char('+');
    if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
        sign = exponent.front();
        exponent.remove(0, 1);
    }
    while (exponent.size() > 2 && exponent.front() == QLatin1Char('0')) exponent.remove(0, 1);
    if (exponent.size() < 2) exponent.prepend(QLatin1Char('0'));
    return mantissa + QLatin1Char('e') + sign + exponent;
}

QString TraceText::rect(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QString TraceText::size(const QSizeF& s) { return QStringLiteral("(%1, %2)").arg(number(s.width()), number(s.height())); }

QString TraceText::optional(const std::optional<QString>& text) {
    return text ? QStringLiteral("Optional(") + *text + QLatin1Char(')') : QStringLiteral("nil");
}

QString TraceText::stringList(const QStringList& list) {
    QStringList quoted;
    for (QString s : list) {
        // Backslashes are doubled first; in the other order, the ones added before quotes would be
        // doubled too.
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted.append(QLatin1Char('"') + s + QLatin1Char('"'));
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace wendlow
