/*
 * Gives GoogleTest a text form for Qt strings, points and rectangles and for key events, so that a
 * failed comparison shows values, not raw bytes.
 */
#pragma once

#include "platform/KeyEvents.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <ostream>

// Readable failures: GoogleTest finds these through the printed types' namespaces.

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << " " << r.width() << "×" << r.height() << ")";
}

namespace wendlow::platform {
// `characters` is shown as the hex of its UTF-8, so a control character stays visible: a carriage
// return prints as 0d. std::dec follows the hex numbers because the base would otherwise stick to
// the stream.
inline void PrintTo(const KeyEventInfo& k, std::ostream* os) {
    *os << "{" << k.keyCode << ", 0x" << std::hex << k.flags << std::dec << ", \"" << k.characters.toUtf8().toHex().constData()
        << "\", \"" << k.charactersIgnoringModifiers.toStdString() << "\", key 0x" << std::hex << k.qtKey << std::dec
        << "}";
}
}  // namespace wendlow::platform
