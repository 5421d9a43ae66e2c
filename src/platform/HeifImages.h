#pragma once

#include <QImage>
#include <QString>

namespace wendlow::platform {

// HEIC and HEIF pictures, which Qt's own readers do not decode, through libheif when the
// build found it.
bool heifSupported();
// The primary image of a HEIC/HEIF file; a null image when it cannot be decoded or the build
// has no libheif.
QImage readHeifImage(const QString& path);

}  // namespace wendlow::platform
