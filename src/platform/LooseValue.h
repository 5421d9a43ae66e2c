#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

// Reading values whose type is not known in advance: what the defaults database returns and
// what the window server puts in its dictionaries. One rule set for every reader:
//
// - A *number* is a value of an integer kind (int, long, short and their unsigned forms, of
//   any width) or a floating kind (double, float). A Boolean, a string or a date is never a
//   number.
// - An *integer* is a number of an integer kind that fits a signed 64-bit integer, or, with
//   `Whole::anyNumber` (the default), also a finite floating value with no fraction inside
//   that range (JSON brings every number as a double). With `Whole::integerKindsOnly` a
//   floating value never counts.
// - A *Boolean* is a value of the Boolean kind only.
// - A *string* is a value of the string kind only.
//
// Each reader answers none for a value that does not count; a caller with its own stored
// parsing rule (a Boolean written as text, a clamped integer) applies that rule to what these
// readers give it, never to the raw type.
namespace wendlow::platform::loose {

enum class Whole { anyNumber, integerKindsOnly };
enum class Numbers { anyKind, floatingKindsOnly };

bool isIntegerKind(const QVariant& v);
bool isFloatingKind(const QVariant& v);
inline bool isNumber(const QVariant& v) { return isIntegerKind(v) || isFloatingKind(v); }

std::optional<qint64> integer(const QVariant& v, Whole rule = Whole::anyNumber);
// A JSON number that is a whole 64-bit integer (the integer rule above for a JSON value).
std::optional<qint64> integer(const QJsonValue& v);
// The value of a number as a double (NaN and the infinities included).
std::optional<double> number(const QVariant& v, Numbers rule = Numbers::anyKind);
std::optional<bool> boolean(const QVariant& v);
std::optional<QString> string(const QVariant& v);

}  // namespace wendlow::platform::loose
