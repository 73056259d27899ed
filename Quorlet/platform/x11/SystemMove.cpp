#include "platform/x11/SystemMove.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstring>

namespace SystemMove {

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
    free(reply);
    return a;
}

// _NET_WM_MOVERESIZE to the root window, as a pager or the client itself sends it.
void sendMoveResize(xcb_connection_t *c, QWindow *window, quint32 x, quint32 y, quint32 direction, quint32 button)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom(c, "_NET_WM_MOVERESIZE");
    event.data.data32[0] = x;
    event.data.data32[1] = y;
    event.data.data32[2] = direction;
    event.data.data32[3] = button;
    event.data.data32[4] = 1; // source: an application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

constexpr quint32 kMove = 8;
constexpr quint32 kCancel = 11;

} // namespace

bool start(QWindow *window, QPointF pressGlobal)
{
    if (!window)
        return false;
    xcb_connection_t *c = x11Connection();
    if (!c)
        return window->startSystemMove();
    // Root coordinates are device pixels; Qt scales about each screen's origin.
    QPointF native = pressGlobal;
    if (QScreen *screen = window->screen()) {
        const QPointF origin = screen->geometry().topLeft();
        native = (pressGlobal - origin) * window->devicePixelRatio() + origin;
    }
    // The button's implicit grab is ours until let go: the manager takes the
    // pointer only once it is free.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    sendMoveResize(c, window, quint32(qRound(native.x())), quint32(qRound(native.y())), kMove, XCB_BUTTON_INDEX_1);
    return true;
}

void cancel(QWindow *window)
{
    if (!window)
        return;
    if (xcb_connection_t *c = x11Connection())
        sendMoveResize(c, window, 0, 0, kCancel, 0);
}

} // namespace SystemMove
