#pragma once

#include "services/core/DynamicColor.h"

#include <optional>

namespace wendlow {

// The accent family of a settings page.
enum class Tone { Spaces, Windows, Both };

// The accent colour of a tone.
const DynamicColor& toneColor(Tone tone);

// The tone of the settings page being built; none when the page has none. The settings
// window sets it while it builds a page; switches read it when they draw.
std::optional<Tone> currentSettingsTone();
void setCurrentSettingsTone(std::optional<Tone> tone);

}  // namespace wendlow
