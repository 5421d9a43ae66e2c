#pragma once

#include "platform/Screens.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

// A note's stored frame: the window's outer frame as "{{x, y}, {w, h}}" with the origin at
// the bottom left of the primary screen, y upwards.
namespace NoteFrameText {

// The stored text of a frame given in global coordinates.
QString write(const QRectF& globalFrame, const QList<platform::ScreenInfo>& screens);
// The frame in global coordinates; none for text that does not read as a rectangle.
std::optional<QRectF> read(const QString& text, const QList<platform::ScreenInfo>& screens);
// Reads "{{x, y}, {w, h}}" as it stands (no change of origin); an empty rectangle for text
// that does not read.
QRectF parse(const QString& text);

}  // namespace NoteFrameText

}  // namespace wendlow
