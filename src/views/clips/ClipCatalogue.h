#pragma once

#include "services/core/DynamicColor.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace wendlow {

struct ClipInfo {
    QString title;
    QString subtitle;
};

// The title and subtitle of a clip; any id not in the catalogue reads as the workspaces clip.
ClipInfo clipInfo(const QString& clip);

// The accent of a clip: the windows tone for the window clips (ids starting with 3, 4, 5 or
// 9), the spaces tone for every other.
const DynamicColor& clipTint(const QString& clip);

// The clip's picture at 0.5 s, at most 640 × 360, made off the main thread and kept per id
// for the rest of the process. `done` runs on the main thread (at once when cached) with the
// picture, or a null image when there is no file or no frame; failures are not kept. It is
// dropped when `context` is gone by then.
void clipThumbnail(const QString& clip, std::function<void(QImage)> done, QObject* context = nullptr);

// Forgets every kept thumbnail (tests start clean).
void clearClipThumbnails();

}  // namespace wendlow
