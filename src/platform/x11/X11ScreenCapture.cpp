/*
 * Takes pictures of windows and screen areas by reading pixels from the X server, and tells which
 * windows can be pictured. The calls that talk to the server lock the mutex and then go through
 * connected(), which opens the connection on first use and fills in the root, the Composite flag
 * and the selection atom the helpers depend on. windowImage tries the window's Composite pixmap
 * before the window itself, while areaImage reads the root. Both get their pixels from read() and
 * fit them to the asked size with scaled().
 */
#include "platform/x11/X11ScreenCapture.h"

#include "platform/Capabilities.h"
#include "platform/Screens.h"
#include "platform/WindowListEntry.h"
#include "platform/WindowServer.h"
#include "platform/x11/X11Connection.h"

#ifdef WENDLOW_HAS_XCB_COMPOSITE
#include <xcb/composite.h>
#endif

#include <cstring>

namespace wendlow::platform::x11 {

namespace {

// The aspect ratio is not kept: the result has exactly the asked size, so the caller has to pass
// one with the right proportions.
QImage scaled(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) return {};
    if (image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

X11ScreenCapture::X11ScreenCapture(const QString& displayName, const WindowServer* windows,
                                   const Capabilities* capabilities, const Screens* screens)
    : displayName_(displayName), windows_(windows), capabilities_(capabilities), screens_(screens) {}

bool X11ScreenCapture::connected() const {
    // A failed first attempt is remembered too: root_ stays 0 and later calls answer false without
    // connecting again.
    if (tried_) return root_ != 0;
    tried_ = true;
    int screen = 0;
    const QByteArray name = displayName_.toLocal8Bit();
    c_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen);
    // xcb_connect returns an object even when it fails, so c_ is set by now and the destructor
    // disconnects it in either case.
    if (xcb_connection_has_error(c_)) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    // xcb_connect put the display's preferred screen number in `screen`; the iterator is stepped
    // that many times to reach it.
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    composite_ = compositeAvailable();
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, quint16(selection.size()), selection.constData()), nullptr));
    if (atom) compositorSelection_ = atom->atom;
    if (it.rem) root_ = it.data->root;
    return root_ != 0;
}

X11ScreenCapture::~X11ScreenCapture() {
    if (c_) xcb_disconnect(c_);
}

bool X11ScreenCapture::compositeAvailable() const {
#ifdef WENDLOW_HAS_XCB_COMPOSITE
    XcbReply<xcb_composite_query_version_reply_t> v(
        xcb_composite_query_version_reply(c_, xcb_composite_query_version(c_, 0, 2), nullptr));
    // Naming a window's pixmap came with Composite 0.2, so 0.1 is refused while 0.2 and 1.0 pass.
    return v && (v->major_version > 0 || v->minor_version >= 2);
#else
    return false;
#endif
}

bool X11ScreenCapture::compositorRunning() const {
    if (!compositorSelection_) return false;
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, compositorSelection_), nullptr));
    return owner && owner->owner != XCB_NONE;
}

bool X11ScreenCapture::covered(xcb_window_t id) const {
    // The window's top-level ancestor (its frame) is what the root stacks.
    xcb_window_t top = id;
    // Climbs at most 16 levels. If that does not reach a child of the root, the search for `top`
    // below finds nothing and the window counts as covered.
    for (int depth = 0; depth < 16; ++depth) {
        XcbReply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(c_, xcb_query_tree(c_, top), nullptr));
        if (!up) return true;
        if (up->parent == XCB_NONE || up->parent == root_) break;
        top = up->parent;
    }
    XcbReply<xcb_get_geometry_reply_t> own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, id, root_, 0, 0), nullptr));
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
    // A window whose place cannot be learned counts as covered, so no picture of it is promised.
    if (!own || !at || !tree) return true;
    const QRect area(at->dst_x, at->dst_y, own->width, own->height);
    // The root's children come bottom to top: those after the window's frame lie above it.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int first = 0;
    while (first < count && children[first] != top) ++first;
    if (first == count) return true;
    // All requests go out before the first reply is awaited, so the stack costs about one round
    // trip instead of two for each window.
    QList<xcb_get_window_attributes_cookie_t> attributes;
    QList<xcb_get_geometry_cookie_t> geometries;
    for (int i = first + 1; i < count; ++i) {
        attributes.append(xcb_get_window_attributes(c_, children[i]));
        geometries.append(xcb_get_geometry(c_, children[i]));
    }
    bool hit = false;
    // The loop runs on after a hit so that every reply is collected; one that nobody fetches would
    // stay queued in the connection.
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c_, attributes[i], nullptr));
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, geometries[i], nullptr));
        // Input-only windows (hot zones) draw nothing.
        if (hit || !a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        // A window's x and y name the outer corner of its border, but its width leaves the border
        // out: 100 wide with a border of 2 covers 104 pixels.
        const int border = g->border_width;
        hit = QRect(g->x, g->y, g->width + 2 * border, g->height + 2 * border).intersects(area);
    }
    return hit;
}

bool X11ScreenCapture::windowPictureAvailable(quint32 id) const {
    const QMutexLocker lock(&mutex_);
    if (!connected()) return false;
    // A compositor keeps every mapped window's contents, covered or not.
    if (compositorRunning()) return true;
    XcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr));
    if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    return !covered(id);
}

CaptureAccess X11ScreenCapture::access() const {
    const QMutexLocker lock(&mutex_);
    // capabilities_ may be null; an open connection is then enough.
    if (!connected() || (capabilities_ && !capabilities_->canCaptureWindows()))
        return {false, QStringLiteral("The X server does not let Wendlow read the screen.")};
    return {true, {}};
}

std::optional<QList<CapturableWindow>> X11ScreenCapture::capturableWindows() const {
    // Asks the window server object and not the capture connection, hence no lock. No value means
    // the list could not be had, an empty list that no window qualified.
    if (!windows_) return std::nullopt;
    const auto entries = WindowListEntry::parse(
        windows_->copyWindowList(WindowListOptions::OnScreenOnly | WindowListOptions::ExcludeDesktopElements));
    if (!entries) return std::nullopt;
    QList<CapturableWindow> out;
    for (const WindowListEntry& e : *entries)
        if (e.bounds && e.layer == 0) out.append({e.number, e.pid, *e.bounds, e.title});
    return out;
}

QImage X11ScreenCapture::read(xcb_drawable_t drawable, QRect rect, int depth) const {
    if (rect.isEmpty()) return {};
    xcb_generic_error_t* error = nullptr;
    // The server answers with an error and no picture when the rectangle leaves the drawable, so
    // callers pass one that is already clipped.
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(rect.x()), qint16(rect.y()),
                      quint16(rect.width()), quint16(rect.height()), ~0u),
        &error));
    free(error);
    if (!reply) return {};
    const int length = xcb_get_image_data_length(reply.get());
    // At 4 bytes a pixel the rows need no padding: 10 pixels make 40 bytes, both in the reply and
    // in the image.
    const qsizetype stride = qsizetype(rect.width()) * 4;
    // 24- and 32-bit visuals come as 32 bits per pixel in the server's byte order, which
    // is the client's on every X server this runs against.
    if (reply->depth < 24 || length < stride * rect.height()) return {};
    // Only depth 32 carries alpha. The caller's depth decides here, so an area, passed as 24,
    // comes out opaque.
    const QImage::Format format = depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image(rect.size(), format);
    const uint8_t* data = xcb_get_image_data(reply.get());
    for (int y = 0; y < rect.height(); ++y) std::memcpy(image.scanLine(y), data + y * stride, size_t(stride));
    // The server leaves the unused top byte of a 24-bit pixel at 0, where an RGB32 image must
    // hold 0xff: left as it is, drawing treats the picture as transparent.
    if (format == QImage::Format_RGB32)
        for (int y = 0; y < rect.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < rect.width(); ++x) row[x] |= 0xff000000u;
        }
    return image;
}

QImage X11ScreenCapture::windowImage(quint32 id, QSize pixelSize) const {
    const QMutexLocker lock(&mutex_);
    if (!connected() || pixelSize.isEmpty()) return {};
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, id, root_, 0, 0), nullptr));
    // The root's size is asked each time, since the connection's setup data keeps the size from
    // when it was opened.
    XcbReply<xcb_get_geometry_reply_t> screen(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root_), nullptr));
    if (!geometry || !origin || !screen) return {};
    const QRect whole(0, 0, geometry->width, geometry->height);
#ifdef WENDLOW_HAS_XCB_COMPOSITE
    if (composite_) {
        // Naming the pixmap fails unless a compositor redirects the window.
        const xcb_pixmap_t pixmap = xcb_generate_id(c_);
        xcb_generic_error_t* error = xcb_request_check(c_, xcb_composite_name_window_pixmap_checked(c_, id, pixmap));
        if (!error) {
            QImage image = read(pixmap, whole, geometry->depth);
            xcb_free_pixmap(c_, pixmap);
            // If the named pixmap could not be read, the window is still tried as shown on screen.
            if (!image.isNull()) return scaled(image, pixelSize);
        }
        free(error);
    }
#endif
    // Unredirected: only what lies inside the screen can be read, as shown there.
    const QRect onRoot(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    const QRect visible = onRoot.intersected(QRect(0, 0, screen->width, screen->height));
    if (visible.isEmpty()) return {};
    // read() wants the window's own coordinates: for a window 200 wide at x -50, the visible part
    // starts at 0 on the root and at 50 in the window, and is 150 wide.
    const QImage image = read(id, visible.translated(-onRoot.topLeft()), geometry->depth);
    return scaled(image, pixelSize);
}

QImage X11ScreenCapture::areaImage(const QRectF& area, QSize pixelSize) const {
    const QMutexLocker lock(&mutex_);
    if (!connected() || pixelSize.isEmpty()) return {};
    XcbReply<xcb_get_geometry_reply_t> screen(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root_), nullptr));
    if (!screen) return {};
    // The area is converted from logical to device pixels and then cut to the root, so a part
    // outside the screen is left out.
    const QRect rect = screens_->scaling().toDeviceRect(area).intersected(QRect(0, 0, screen->width, screen->height));
    if (rect.isEmpty()) return {};
    QImage image = read(root_, rect, 24);
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return scaled(image, pixelSize);
}

}  // namespace wendlow::platform::x11
