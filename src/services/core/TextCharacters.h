#pragma once

#include <QString>

namespace wendlow {

// Characters as the user sees them: an accented letter or an emoji counts once and is
// never cut in half.
qsizetype characterCount(const QString& text);
// The first `count` such characters of `text` (all of it when it is shorter).
QString firstCharacters(const QString& text, qsizetype count);

}  // namespace wendlow
