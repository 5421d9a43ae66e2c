#pragma once

#include <QByteArray>
#include <QString>

namespace wendlow::platform {

// X11's COMPOUND_TEXT (window titles, clipboard text): ASCII on the left and Latin-1 on the
// right half by default, the ISO 8859 right halves and UTF-8 segments chosen by their escape
// sequences; what no known set covers becomes U+FFFD.
QString decodeCompoundText(const QByteArray& bytes);

}  // namespace wendlow::platform
