/*
 * Reads variants strictly by their stored type. Each reader checks the type id before it converts,
 * because QVariant's own conversions would also turn the text "12" or a Boolean into a number. The
 * JSON overload goes through the variant one, so both share the same range checks.
 */
#include "platform/LooseValue.h"

#include <cmath>
#include <limits>

namespace wendlow::platform::loose {

namespace {
bool isSignedKind(int id) {
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Long || id == QMetaType::Short ||
           id == QMetaType::SChar;
}
bool isUnsignedKind(int id) {
    return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::ULong || id == QMetaType::UShort ||
           id == QMetaType::UChar;
}
}  // namespace

bool isIntegerKind(const QVariant& v) {
    const int id = v.metaType().id();
    return isSignedKind(id) || isUnsignedKind(id);
}

bool isFloatingKind(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

std::optional<qint64> integer(const QVariant& v, Whole rule) {
    const int id = v.metaType().id();
    if (isSignedKind(id)) return v.toLongLong();
    if (isUnsignedKind(id)) {
        const qulonglong u = v.toULongLong();
        // Checked before the cast, which would turn larger values negative.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    if (rule == Whole::anyNumber && isFloatingKind(v)) {
        const double d = v.toDouble();
        constexpr double kTwo63 = 9223372036854775808.0;  // the first double beyond the range
        // The upper bound is exclusive because the largest qint64 has no exact double and rounds
        // up to 2^63, while -2^63 is exact and allowed. So 3.0 gives 3, and 3.5, NaN or 2^63 give
        // none.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -kTwo63 || d >= kTwo63) return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

std::optional<qint64> integer(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    // The default rule takes integer and floating variants alike, so it does not matter which one
    // toVariant() yields.
    return integer(v.toVariant());
}

std::optional<double> number(const QVariant& v, Numbers rule) {
    if (isFloatingKind(v)) return v.toDouble();
    if (rule == Numbers::anyKind && isIntegerKind(v)) return v.toDouble();
    return std::nullopt;
}

std::optional<bool> boolean(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    return std::nullopt;
}

std::optional<QString> string(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString) return v.toString();
    return std::nullopt;
}

}  // namespace wendlow::platform::loose
