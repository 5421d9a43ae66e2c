#pragma once

#include <QByteArray>
#include <QString>

namespace wendlow::platform {

// X11's COMPOUND_TEXT (window titles, clipboard text): ASCII on the left and Latin-1 on the
// right half by default; the ISO 8859 right halves, JIS katakana, the CJK two-byte sets
// (GB 2312, JIS X 0208 and 0212, KS C 5601, CNS 11643 planes 1 and 2) in either half, UTF-8
// segments and the extended segments of the common multi-byte encodings, each chosen by its
// escape sequence; what no known set covers becomes U+FFFD.
QString decodeCompoundText(const QByteArray& bytes);

}  // namespace wendlow::platform
