#pragma once

#include "services/core/DynamicColor.h"

#include <QLabel>

namespace wendlow {

// A text of the Space settings pages in the system font at a size and weight, in one of the
// app's fixed colours.
class SpaceSettingsLabel : public QLabel {
    Q_OBJECT
public:
    SpaceSettingsLabel(const QString& text, double points, int weight, const DynamicColor& color,
                       QWidget* parent = nullptr);
};

}  // namespace wendlow
