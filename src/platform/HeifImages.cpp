/*
 * Decodes the main picture of a HEIC or HEIF file into a QImage through a libheif opened at run
 * time. The first read opens the library and fills a table of function pointers, which later reads
 * share. The header supplies types and constants, while the calls themselves go through that
 * table. A build without libheif gets two stubs instead, which report no support and return a null
 * image.
 */
#include "platform/HeifImages.h"

#include <QFile>

#ifdef WENDLOW_HAVE_LIBHEIF
#include <libheif/heif.h>
#include <libheif/heif_version.h>

#include <dlfcn.h>
#endif

#include <cstring>

namespace wendlow::platform {

#ifdef WENDLOW_HAVE_LIBHEIF

namespace {

// libheif and the codecs it pulls in are opened with the first HEIC picture, not at start:
// most users never have one, and they would cost every running app their memory.
struct HeifLibrary {
    decltype(&heif_context_alloc) contextAlloc = nullptr;
    decltype(&heif_context_free) contextFree = nullptr;
    decltype(&heif_context_read_from_file) readFromFile = nullptr;
    decltype(&heif_context_get_primary_image_handle) primaryHandle = nullptr;
    decltype(&heif_decode_image) decode = nullptr;
    decltype(&heif_image_get_width) width = nullptr;
    decltype(&heif_image_get_height) height = nullptr;
    decltype(&heif_image_get_plane_readonly) plane = nullptr;
    decltype(&heif_image_release) imageRelease = nullptr;
    decltype(&heif_image_handle_release) handleRelease = nullptr;
    // Set once the lookups of all the pointers above have succeeded; heif() hands the table out on
    // no other condition.
    bool loaded = false;
};

// F is deduced from the member passed in, so the symbol is cast to that member's own type.
template <typename F>
bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The top byte of the numeric version is the major number: 1.17.0 is 0x01110000, and shifting it
// right by 24 leaves 1, so the name is "libheif.so.1".
HeifLibrary openHeif() {
    HeifLibrary h;
    // The library's name for the version built against: "libheif.so.<major>".
    const QByteArray name = "libheif.so." + QByteArray::number(LIBHEIF_NUMERIC_VERSION >> 24);
    void* library = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return h;
    // The chain stops at the first missing symbol, leaving the later pointers null and `loaded`
    // false.
    h.loaded = resolve(library, "heif_context_alloc", h.contextAlloc) &&
               resolve(library, "heif_context_free", h.contextFree) &&
               resolve(library, "heif_context_read_from_file", h.readFromFile) &&
               resolve(library, "heif_context_get_primary_image_handle", h.primaryHandle) &&
               resolve(library, "heif_decode_image", h.decode) && resolve(library, "heif_image_get_width", h.width) &&
               resolve(library, "heif_image_get_height", h.height) &&
               resolve(library, "heif_image_get_plane_readonly", h.plane) &&
               resolve(library, "heif_image_release", h.imageRelease) &&
               resolve(library, "heif_image_handle_release", h.handleRelease);
    return h;  // kept open for the app's life once loaded
}

// The static is set up once, on the first call, and a failed opening is remembered too: the
// library is not looked for again in this run.
const HeifLibrary* heif() {
    static const HeifLibrary library = openHeif();
    return library.loaded ? &library : nullptr;
}

}  // namespace

bool heifSupported() { return true; }

QImage readHeifImage(const QString& path) {
    const HeifLibrary* h = heif();
    if (!h) return {};
    heif_context* context = h->contextAlloc();
    if (!context) return {};
    QImage result;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    const QByteArray file = QFile::encodeName(path);
    // Each step needs the result of the one before. A failure skips the rest, and the null checks
    // below release just what was obtained.
    if (h->readFromFile(context, file.constData(), nullptr).code == heif_error_Ok &&
        h->primaryHandle(context, &handle).code == heif_error_Ok &&
        h->decode(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code == heif_error_Ok) {
        const int width = h->width(image, heif_channel_interleaved);
        const int height = h->height(image, heif_channel_interleaved);
        int stride = 0;
        const uint8_t* plane = h->plane(image, heif_channel_interleaved, &stride);
        if (plane && width > 0 && height > 0) {
            result = QImage(width, height, QImage::Format_RGBA8888);
            // Rows are copied one by one because `stride` may exceed the pixel bytes: at width 5 a
            // row has 20 bytes, yet with a stride of 32 row 2 starts at byte 64.
            if (!result.isNull())
                for (int y = 0; y < height; ++y)
                    std::memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * 4);
        }
    }
    // `result` holds its own copy of the pixels, so the decoded image can go.
    if (image) h->imageRelease(image);
    if (handle) h->handleRelease(handle);
    h->contextFree(context);
    return result;
}

#else

bool heifSupported() { return false; }

QImage readHeifImage(const QString&) { return {}; }

#endif

}  // namespace wendlow::platform
