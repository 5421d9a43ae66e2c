#include "views/common/Tone.h"

namespace wendlow {

namespace {
std::optional<Tone> g_currentTone;
}

const DynamicColor& toneColor(Tone tone) {
    static const DynamicColor windows = DynamicColor::dynamic(u"D2468F", u"F484C4");
    static const DynamicColor others = DynamicColor::dynamic(u"6A5AE0", u"8B7CF6");
    return tone == Tone::Windows ? windows : others;
}

std::optional<Tone> currentSettingsTone() { return g_currentTone; }

void setCurrentSettingsTone(std::optional<Tone> tone) { g_currentTone = tone; }

}  // namespace wendlow
