#pragma once

#include "services/core/DynamicColor.h"

#include <QString>

class QLabel;
class QLayout;
class QToolButton;
class QWidget;

namespace wendlow {

// A one-line label of the time-tracking page at `points` pixels in a palette colour.
QLabel* usageLabel(const QString& text, int points, const DynamicColor& color, QWidget* parent = nullptr,
                   bool bold = false);
// A plain button of a symbol and an optional title beside it, both in a palette colour.
QToolButton* usageSymbolButton(const QString& symbol, int symbolPoints, const QString& text, int textPoints,
                               const DynamicColor& color, QWidget* parent = nullptr);
// Empties a layout that is rebuilt from the tracker. Its widgets are detached and deleted
// later: one of them may be running the action that caused the rebuild.
void clearLayoutLater(QLayout* layout);

}  // namespace wendlow
