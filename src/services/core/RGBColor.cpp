/*
 * Converts colours to hex text and back. Writing copes with every double, while reading packs the
 * leading hex digits into one integer and then picks bytes out of it by the length of the text.
 * Alpha and components outside 0...1 do not survive a round trip.
 */
#include "services/core/RGBColor.h"
#include "services/core/TextCharacters.h"


#include <cmath>
#include <cstdint>

namespace wendlow {

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

}  // namespace

QString hexString(const RGBColor& color) {
    RGBColor c = color;
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b)) c = RGBColor{1, 1, 1, 1};
    auto component = [](double v) {
        // std::round rounds halves away from zero; clamp first so that a wild extended-range
        // value cannot overflow the integer.
        const double scaled = std::round(v * 255.0);
        const auto n = static_cast<std::int32_t>(std::fmax(-2147483648.0, std::fmin(2147483647.0, scaled)));
        // Going through a signed 32-bit value makes negatives print in two's complement: a
        // component of −1/255 becomes −1 and prints FFFFFFFF, while 1.5 becomes 383 and prints
        // 17F.
        return static_cast<unsigned>(n);
    };
    return QString::asprintf("#%02X%02X%02X", component(c.r), component(c.g), component(c.b));
}

RGBColor colorFromHex(QStringView hex) {
    qsizetype begin = 0;
    qsizetype end = hex.size();
    while (begin < end && !hex[begin].isLetterOrNumber()) ++begin;
    while (end > begin && !hex[end - 1].isLetterOrNumber()) --end;
    const QString trimmed = hex.mid(begin, end - begin).toString();

    std::uint64_t value = 0;
    for (QChar c : trimmed) {
        const int digit = hexDigit(c);
        if (digit < 0) break;
        value = (value << 4) | std::uint64_t(digit);
    }

    std::uint64_t a = 255, r = 0, g = 0, b = 0;
    // The length is that of the whole trimmed text, not of the digits read: "12G456" has six
    // characters but stops at G with 0x12, giving r 0, g 0, b 18.
    switch (characterCount(trimmed)) {
    case 8:
        a = (value >> 24) & 0xFF;
        [[fallthrough]];
    case 6:
        r = (value >> 16) & 0xFF;
        g = (value >> 8) & 0xFF;
        b = value & 0xFF;
        break;
    default:
        break;
    }
    return RGBColor{double(r) / 255.0, double(g) / 255.0, double(b) / 255.0, double(a) / 255.0};
}

}  // namespace wendlow
