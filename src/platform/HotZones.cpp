#include "platform/HotZones.h"

#include <QPointer>

namespace wendlow::platform {

namespace {
QPointer<HotZones> currentHotZones;
}  // namespace

HotZones::~HotZones() = default;

HotZones* HotZones::current() { return currentHotZones; }

void HotZones::setCurrent(HotZones* zones) { currentHotZones = zones; }

}  // namespace wendlow::platform

#include "moc_HotZones.cpp"
