#pragma once

#include "platform/TextMetrics.h"
#include "services/core/DynamicColor.h"
#include "views/common/Tone.h"

#include <QColor>
#include <QEvent>
#include <QFont>

#include <optional>

class QPainter;
class QWidget;

namespace wendlow {

// What a settings page hands down to every widget inside it: the page's tone (set by
// SettingsToneScope) and whether the page is narrow (set by the settings view from the
// width the page gets). A widget finds both on its nearest ancestor that sets them.
namespace SettingsEnvironment {

// Sent to every widget below a widget whose tone or narrow flag changed.
QEvent::Type changedEventType();

std::optional<Tone> tone(const QWidget* widget);
void setTone(QWidget* root, std::optional<Tone> tone);

bool narrow(const QWidget* widget);
void setNarrow(QWidget* root, bool narrow);

}  // namespace SettingsEnvironment

// The tone's accent colour; the app's accent for no tone.
const DynamicColor& toneAccent(std::optional<Tone> tone);

// The hairline under rows, blocks, notice rows and the more-options header.
const DynamicColor& settingsRowDivider();

// The system font at `points` (one point is one logical pixel here).
QFont settingsFont(double points, int weight = 400, platform::FontDesign design = platform::FontDesign::Default);

// Fills the bottom point of `widget` with `color` (a hairline over the widget's bottom edge).
void paintHairline(QWidget* widget, QPainter& painter, const QColor& color);

}  // namespace wendlow
