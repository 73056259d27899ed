/*
 * Copies parts of the desktop wallpaper out of the X server's root pixmap into QImages. lookUp()
 * caches the pixmap id, size and pixel format, and both hasPicture() and grab() go through it
 * first. The cache is dropped when a root property event names one of the two wallpaper
 * properties, or when reading the pixels fails, and the next call then fills it again. Pixel data
 * itself is not kept, so each successful grab() fetches it anew.
 */
#include "platform/x11/RootBackground.h"
#include "platform/x11/X11Instance.h"

#include <QAbstractNativeEventFilter>
#include <QDebug>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Keeps the base class answers: no picture, and a null image from grab().
class NoRootBackground : public RootBackground
{
};

// Reads the pixmap with GetImage. The pixmap id and its size are looked up
// once and again only after the property changes, so a grab is one round trip.
class XcbRootBackground : public RootBackground, public QAbstractNativeEventFilter
{
public:
    explicit XcbRootBackground(xcb_connection_t *c) : m_c(c)
    {
        const xcb_setup_t *setup = xcb_get_setup(c);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        m_lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        // The atoms are created if no client has named them yet, so a wallpaper setter that starts
        // later is still recognised in nativeEventFilter().
        m_rootPmap = atom("_XROOTPMAP_ID");
        m_esetrootPmap = atom("ESETROOT_PMAP_ID");
        // Qt asks for the root window's property changes itself; make sure of
        // it without dropping any event another part of the program asked for.
        xcb_get_window_attributes_reply_t *attrs =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_root), nullptr);
        if (attrs && !(attrs->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            const uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(m_c);
        }
        free(attrs);
        qGuiApp->installNativeEventFilter(this);
    }

    ~XcbRootBackground() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    // Costs a round trip only when the cache is stale. True means a pixmap exists, not that grab()
    // can read its format.
    bool hasPicture() override
    {
        lookUp();
        return m_pixmap != XCB_NONE;
    }

    QImage grab(const QRect &rect) override
    {
        lookUp();
        if (m_pixmap == XCB_NONE || rect.isEmpty())
            return {};
        // The pixels are copied below without conversion, so only 32-bit, low-byte-first data of
        // depth 24 or 32 is accepted. Anything else gives a null image and one log line.
        if (!m_lsbFirst || m_bitsPerPixel != 32 || (m_depth != 24 && m_depth != 32)) {
            warnOnce("[WIDGETS] the desktop picture has a pixel format widget windows do not read");
            return {};
        }
        // GetImage fails for an area reaching outside the pixmap, so the request is clipped first.
        // With a 1920x1080 pixmap, a rect at (-10, 0) of 100x50 asks for (0, 0) 90x50, and dx
        // below becomes 10: the ten left columns stay black.
        const QRect part = rect.intersected(QRect(0, 0, m_width, m_height));
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        if (part.isEmpty())
            return image;
        xcb_generic_error_t *error = nullptr;
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            m_c,
            xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, int16_t(part.x()), int16_t(part.y()),
                          uint16_t(part.width()), uint16_t(part.height()), ~0u),
            &error);
        if (!reply) {
            // The setter freed its pixmap (the property now names a stale id):
            // look again at the next grab.
            free(error);
            // Only the flag is cleared; the property is read again by the next lookUp(), so this
            // call still returns a null image.
            m_known = false;
            return {};
        }
        const auto *data = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        const int stride = part.width() * 4; // 32 bits per pixel, scanlines padded to 32 bits
        // A reply shorter than the clipped area needs is not copied, and the image stays black.
        // For 90x50 pixels that is 360 bytes a row, 18000 in all.
        if (length >= stride * part.height()) {
            const int dx = part.x() - rect.x();
            const int dy = part.y() - rect.y();
            for (int row = 0; row < part.height(); ++row) {
                // dx is added after the cast, so it counts pixels, not bytes.
                auto *line = reinterpret_cast<quint32 *>(image.scanLine(dy + row)) + dx;
                std::memcpy(line, data + row * stride, size_t(stride));
                // A depth-32 pixmap may carry any alpha; the picture is opaque.
                for (int x = 0; x < part.width(); ++x)
                    line[x] |= 0xff000000u;
            }
        }
        free(reply);
        return image;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
        // The cache is marked stale before the signal, so a slot that calls grab() straight away
        // gets the new picture. No request is sent to the server from here.
        if (notify->window == m_root && (notify->atom == m_rootPmap || notify->atom == m_esetrootPmap)) {
            m_known = false;
            Q_EMIT changed();
        }
        return false; // Qt and other filters see it too
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        free(reply);
        return a;
    }

    // Returns the pixmap id held in one root window property, or XCB_NONE when the atom could not
    // be made, the property is absent or its type, format or length is not that of a single pixmap
    // id.
    xcb_pixmap_t pixmapIn(xcb_atom_t property)
    {
        if (property == XCB_NONE)
            return XCB_NONE;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr);
        xcb_pixmap_t pixmap = XCB_NONE;
        if (reply && reply->type == XCB_ATOM_PIXMAP && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            pixmap = *static_cast<xcb_pixmap_t *>(xcb_get_property_value(reply));
        free(reply);
        return pixmap;
    }

    void lookUp()
    {
        if (m_known)
            return;
        // Set before the reads, so finding no picture is remembered too and repeated calls stay
        // cheap until a property changes.
        m_known = true;
        // The second property is read only when the first names no pixmap.
        m_pixmap = pixmapIn(m_rootPmap);
        if (m_pixmap == XCB_NONE)
            m_pixmap = pixmapIn(m_esetrootPmap);
        if (m_pixmap == XCB_NONE)
            return;
        xcb_generic_error_t *error = nullptr;
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_pixmap), &error);
        free(error);
        if (!geometry) {
            // m_known stays true here, so a dead id is not asked about again until a property
            // event arrives.
            m_pixmap = XCB_NONE; // a stale id
            return;
        }
        m_width = geometry->width;
        m_height = geometry->height;
        m_depth = geometry->depth;
        free(geometry);
        // Reset first, so a depth the server lists no format for leaves 0, which grab() refuses,
        // rather than the value of an earlier pixmap.
        m_bitsPerPixel = 0;
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
            if (it.data->depth == m_depth)
                m_bitsPerPixel = it.data->bits_per_pixel;
        }
    }

    void warnOnce(const char *text)
    {
        // The flag lasts as long as the object: a later wallpaper in another unreadable format is
        // not logged again.
        if (m_warned)
            return;
        m_warned = true;
        qInfo() << text;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_rootPmap = XCB_NONE;
    xcb_atom_t m_esetrootPmap = XCB_NONE;
    bool m_lsbFirst = true;
    // True while m_pixmap matches what the properties last said. The size, depth and bits per
    // pixel below mean something only when m_pixmap is not XCB_NONE, since lookUp() leaves old
    // values in them otherwise.
    bool m_known = false;
    bool m_warned = false;
    xcb_pixmap_t m_pixmap = XCB_NONE;
    int m_width = 0;
    int m_height = 0;
    int m_depth = 0;
    int m_bitsPerPixel = 0;
};

X11Instance<RootBackground> &slot()
{
    // Built on first use and shared by instance() and setInstance(), so a replacement set by a
    // test is what later callers get.
    static X11Instance<RootBackground> b;
    return b;
}

} // namespace

RootBackground &RootBackground::instance()
{
    return slot().get<XcbRootBackground, NoRootBackground>();
}

void RootBackground::setInstance(std::shared_ptr<RootBackground> background)
{
    slot().set(std::move(background));
}
