/*
 * Checks by hand that the text holds only ASCII digits after the sign, leaving just the range
 * check to toLongLong().
 */
#include "services/core/DecimalInteger.h"

#include <QString>

namespace wendlow {

std::optional<qint64> decimalInteger(QStringView text) {
    const qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    // Empty text and a lone sign would pass the loop below untested.
    if (text.size() == start) return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9') return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);  // not ok beyond 64 bits
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace wendlow
