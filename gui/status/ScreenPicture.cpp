// Pictures put straight onto an X window.
#include "gui/status/ScreenPicture.h"

#include <QGuiApplication>
#include <QImage>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace yax::gui {

namespace {

// The X server's replies are malloc'ed by xcb.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> ReplyPtr<Reply> Owned(Reply* reply) { return ReplyPtr<Reply>(reply, &std::free); }

xcb_connection_t* Connection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A ZPixmap of this depth holds 32 bits per pixel in rows padded to 32 bits, in the byte
// order of a QImage::Format_RGB32 in memory.
bool PixelsLikeRgb32(const xcb_setup_t* setup, uint8_t depth)
{
    const uint8_t ours = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != ours)
        return false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format)) {
        if (format.data->depth == depth)
            return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
    return false;
}

// The visual keeps red, green and blue in the bytes where Format_RGB32 has them.
bool VisualLikeRgb32(const xcb_setup_t* setup, uint8_t depth, xcb_visualid_t id)
{
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != id)
                    continue;
                return (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                        v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
                       v.data->red_mask == 0xFF0000u && v.data->green_mask == 0xFF00u &&
                       v.data->blue_mask == 0xFFu;
            }
        }
    }
    return false;
}

} // namespace

ScreenPicture::~ScreenPicture() { Release(); }

bool ScreenPicture::Available() { return Connection() != nullptr; }

void ScreenPicture::Release()
{
    // The graphics context belongs to the connection; once the application has closed
    // it there is nothing left to free.
    if (m_gc && m_connection && Connection() == m_connection && !xcb_connection_has_error(m_connection))
        xcb_free_gc(m_connection, m_gc);
    m_connection = nullptr;
    m_window = 0;
    m_gc = 0;
}

bool ScreenPicture::Adopt(quintptr window)
{
    Release();
    m_window = static_cast<uint32_t>(window);
    m_connection = Connection();
    if (!m_connection || !m_window || xcb_connection_has_error(m_connection))
        return false;
    auto geometry = Owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), nullptr));
    auto attributes = Owned(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr));
    if (!geometry || !attributes)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_depth = geometry->depth;
    if (!PixelsLikeRgb32(setup, m_depth) || !VisualLikeRgb32(setup, m_depth, attributes->visual))
        return false;
    m_gc = xcb_generate_id(m_connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return true;
}

bool ScreenPicture::Put(quintptr window, const QImage& picture)
{
    if (picture.format() != QImage::Format_RGB32 || picture.isNull())
        return false;
    if (static_cast<uint32_t>(window) != m_window || Connection() != m_connection)
        Adopt(window);
    if (!m_gc || xcb_connection_has_error(m_connection))
        return false;
    // A request holds at most the server's maximum length (in 4-byte units), its
    // 24-byte header included; a larger picture goes in bands of rows.
    const auto stride = static_cast<uint64_t>(picture.bytesPerLine());
    const uint64_t room = uint64_t{xcb_get_maximum_request_length(m_connection)} * 4;
    const uint64_t rowsPerRequest = room > 24 ? (room - 24) / stride : 0;
    if (rowsPerRequest == 0 || picture.width() > 0xFFFF || picture.height() > 0x7FFF)
        return false;
    for (int y = 0; y < picture.height();) {
        const int rows = static_cast<int>(std::min<uint64_t>(rowsPerRequest, uint64_t(picture.height() - y)));
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, static_cast<uint16_t>(picture.width()),
                      static_cast<uint16_t>(rows), 0, static_cast<int16_t>(y), 0, m_depth,
                      static_cast<uint32_t>(stride * static_cast<uint64_t>(rows)), picture.constScanLine(y));
        y += rows;
    }
    xcb_flush(m_connection);
    return true;
}

} // namespace yax::gui
