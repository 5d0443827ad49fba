#include "shell/WindowBackground.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// The depth of the window's visual: 24 (no alpha) or 32; 0 for any other.
int WindowDepth(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return geometry && (geometry->depth == 24 || geometry->depth == 32) ? geometry->depth : 0;
}

} // namespace

bool SetBackgroundBeforeShowing(QWidget* window, const QImage& picture)
{
    // Other platforms may offer the X11 interface without a connection of their own (offscreen).
    auto* x11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window || window->isVisible() || picture.isNull())
        return false;
    // The native window, made now and not yet mapped.
    const auto id = xcb_window_t(window->winId());
    const int depth = WindowDepth(connection, id);
    // Pixels of 32 bits in the server's byte order, as QImage keeps them on this machine.
    if (depth == 0 || xcb_get_setup(connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const QSize size = window->size() * window->windowHandle()->devicePixelRatio();
    const QImage image =
        picture.scaled(size).convertToFormat(depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, uint8_t(depth), pixmap, id, uint16_t(image.width()), uint16_t(image.height()));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // A request has a size limit: the picture goes in bands of rows that fit.
    const int stride = int(image.bytesPerLine());
    const int rowsPerRequest =
        std::max(1, int((xcb_get_maximum_request_length(connection) * 4 - sizeof(xcb_put_image_request_t)) / stride));
    for (int top = 0; top < image.height(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, image.height() - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(rows), 0,
                      int16_t(top), 0, uint8_t(depth), uint32_t(rows * stride), image.constScanLine(top));
    }
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window keeps the picture; the program's names for it go.
    xcb_free_gc(connection, gc);
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
    return true;
}
