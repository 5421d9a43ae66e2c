#pragma once

#include "services/core/SpaceTracker.h"

#include <QColor>

class QWidget;

namespace wendlow {

// The Space's icon, 24 × 24, for the by-Space layout list.
QWidget* makeSpaceIdentityIcon(const SpaceTracker::SpaceInfo& space, const QColor& color, QWidget* parent);

}  // namespace wendlow
