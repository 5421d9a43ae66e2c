#pragma once

#include "views/common/Tone.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace wendlow {

// The two areas the app covers, in the order of the welcome cards.
enum class WelcomeArea { Spaces, Windows };

namespace WelcomeAreas {
QList<WelcomeArea> all();
QString rawValue(WelcomeArea area);
// The area whose raw value is `raw` exactly; none for any other text.
std::optional<WelcomeArea> fromRawValue(const QString& raw);
Tone tone(WelcomeArea area);
// The clip its welcome card plays.
QString cardClip(WelcomeArea area);
QString sheetTitle(WelcomeArea area);
// The card's sentence; the Spaces one names the quick switcher's shortcut.
QString summary(WelcomeArea area, const QString& shortcut);
}  // namespace WelcomeAreas

// The file of a feature clip: "<clip>.mp4" in "wendlow/OnboardingVideos", looked for beside
// the executable (the build tree and the install prefix), then in $XDG_DATA_DIRS. None when
// there is no such file. Not cached.
std::optional<QUrl> onboardingVideoURL(const QString& clip);

}  // namespace wendlow
