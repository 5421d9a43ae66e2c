#include "platform/HeifImages.h"

#include <QFile>

#ifdef WENDLOW_HAVE_LIBHEIF
#include <libheif/heif.h>
#endif

#include <cstring>

namespace wendlow::platform {

#ifdef WENDLOW_HAVE_LIBHEIF

bool heifSupported() { return true; }

QImage readHeifImage(const QString& path) {
    heif_context* context = heif_context_alloc();
    if (!context) return {};
    QImage result;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (heif_context_read_from_file(context, file.constData(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
            heif_error_Ok) {
        const int width = heif_image_get_width(image, heif_channel_interleaved);
        const int height = heif_image_get_height(image, heif_channel_interleaved);
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        if (plane && width > 0 && height > 0) {
            result = QImage(width, height, QImage::Format_RGBA8888);
            if (!result.isNull())
                for (int y = 0; y < height; ++y)
                    std::memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * 4);
        }
    }
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(context);
    return result;
}

#else

bool heifSupported() { return false; }

QImage readHeifImage(const QString&) { return {}; }

#endif

}  // namespace wendlow::platform
