#pragma once

#include "platform/KeyEvents.h"

#include <QString>

#include <ostream>

// Readable failures: GoogleTest finds these through the printed types' namespaces.

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace wendlow::platform {
inline void PrintTo(const KeyEventInfo& k, std::ostream* os) {
    *os << "{" << k.keyCode << ", 0x" << std::hex << k.flags << std::dec << ", \"" << k.characters.toUtf8().toHex().constData()
        << "\", \"" << k.charactersIgnoringModifiers.toStdString() << "\"}";
}
}  // namespace wendlow::platform
