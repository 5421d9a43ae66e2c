#pragma once

#include <QStringView>

#include <optional>

namespace wendlow {

// Text that is a whole decimal number and nothing else: an optional sign, then digits (no
// blanks, no other characters). None when the value does not fit in 64 bits.
std::optional<qint64> decimalInteger(QStringView text);

}  // namespace wendlow
