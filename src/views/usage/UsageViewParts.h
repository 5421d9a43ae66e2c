#pragma once

#include "services/core/DynamicColor.h"

#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace wendlow {

// A one-line label of the time-tracking page at `points` pixels in a palette colour.
QLabel* usageLabel(const QString& text, int points, const DynamicColor& color, QWidget* parent = nullptr,
                   bool bold = false);
// Empties a layout that is rebuilt from the tracker. Its widgets are detached and deleted
// later: one of them may be running the action that caused the rebuild.
void clearLayoutLater(QLayout* layout);

}  // namespace wendlow
