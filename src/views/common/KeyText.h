#pragma once

#include "platform/KeyFormatter.h"

#include <QString>

namespace wendlow {

// A text written with key marks ("Press ⌘↩ to rename"), as the desktop names keys.
inline QString keyText(const QString& written) { return platform::KeyFormatter::current().text(written); }

// Whether keys are shown as marks (a label that pairs a mark with its name keeps both then).
inline bool keysShownAsMarks() {
    return platform::KeyFormatter::current().style() == platform::KeyFormatter::Style::symbols;
}

}  // namespace wendlow
