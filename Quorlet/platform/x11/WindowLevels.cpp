#include "platform/x11/WindowLevels.h"
#include "platform/x11/X11Instance.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace WindowLevels {

void Backend::stackAbove(QWindow *window, QWindow *)
{
    if (window)
        window->raise();
}

namespace {

class NullBackend : public Backend
{
public:
    void prepare(QWindow *) override {}
    void setLevel(QWindow *, Level) override {}
    void setOnAllDesktops(QWindow *, bool) override {}
    bool hasCompositor() override { return false; }
};

class XcbBackend : public Backend
{
public:
    explicit XcbBackend(xcb_connection_t *c) : m_c(c)
    {
        const xcb_setup_t *setup = xcb_get_setup(c);
        m_root = xcb_setup_roots_iterator(setup).data->root;
    }

    void prepare(QWindow *window) override
    {
        const xcb_window_t w = xcb_window_t(window->winId());
        // An ordinary window type, never a utility, toolbar, menu or dialog.
        // Qt puts every window of the app in one window group (WM_HINTS), and
        // window managers (openbox, KWin) treat a window of those types with
        // no WM_TRANSIENT_FOR as transient for its whole group: it takes on
        // the stacking layer of the group's ordinary windows and is kept
        // above them, so the below state would be lost as soon as the main
        // window opened and the widget would cover it. Taskbar, pager and
        // window cycling leave the window out through its skip states.
        const xcb_atom_t type[] = {atom("_NET_WM_WINDOW_TYPE_NORMAL")};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, type);
        // No shadow: a widget lies on the desktop, and a compositor's shadow
        // shows as a dark box through its clear parts. The window type is the
        // one thing every compositor reads, and it stays as it is (above).
        // picom honours _COMPTON_SHADOW on a window that is its own top-level
        // (window managers that do not reparent: dwm, bspwm, xmonad); its
        // stock configuration leaves windows with _GTK_FRAME_EXTENTS, which
        // draw their own frame and shadow, without one, under any window
        // manager. Zero extents: the window is all content.
        const quint32 noShadow = 0;
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL, 32, 1,
                            &noShadow);
        const quint32 noFrame[] = {0, 0, 0, 0};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4,
                            noFrame);
        setState(w, atom("_NET_WM_STATE_SKIP_TASKBAR"), true);
        setState(w, atom("_NET_WM_STATE_SKIP_PAGER"), true);
        xcb_flush(m_c);
    }

    // picom reads _COMPTON_SHADOW from the top-level it composites, which
    // under a reparenting window manager (openbox, xfwm4, KWin) is the frame
    // the manager put the window in, not the window itself.
    void clearFrameShadow(QWindow *window) override
    {
        const xcb_window_t w = xcb_window_t(window->winId());
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr);
        if (!tree)
            return;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == XCB_NONE || parent == m_root)
            return;
        const quint32 noShadow = 0;
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, parent, atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL, 32, 1,
                            &noShadow);
        xcb_flush(m_c);
    }

    // The root window's own exposure: compositors (xcompmgr, picom) draw the
    // exposed area again from the windows they hold, and without one the X
    // server paints the desktop picture there, under the windows, as it was.
    void redrawAround(QWindow *window, int margin) override
    {
        // The root window is cleared in the server's pixels: Qt's geometry is
        // in its own device-independent ones, two thirds of the way to the
        // window under a scale of 1.5. The server says where the window is.
        const xcb_window_t w = xcb_window_t(window->winId());
        const auto translateCookie = xcb_translate_coordinates(m_c, w, m_root, 0, 0);
        const auto geometryCookie = xcb_get_geometry(m_c, w);
        xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(m_c, translateCookie, nullptr);
        xcb_get_geometry_reply_t *size = xcb_get_geometry_reply(m_c, geometryCookie, nullptr);
        if (!at || !size) {
            free(at);
            free(size);
            return;
        }
        const int m = int(std::ceil(margin * window->devicePixelRatio()));
        const QRect area = QRect(at->dst_x, at->dst_y, size->width, size->height).adjusted(-m, -m, m, m);
        free(at);
        free(size);
        const qint16 x = qint16(std::clamp(area.x(), -32768, 32767));
        const qint16 y = qint16(std::clamp(area.y(), -32768, 32767));
        xcb_clear_area(m_c, 1, m_root, x, y, quint16(std::clamp(area.width(), 0, 65535)),
                       quint16(std::clamp(area.height(), 0, 65535)));
        xcb_flush(m_c);
    }

    void setLevel(QWindow *window, Level level) override
    {
        const xcb_window_t w = xcb_window_t(window->winId());
        setState(w, atom("_NET_WM_STATE_BELOW"), level == Level::BelowNormal);
        setState(w, atom("_NET_WM_STATE_ABOVE"), level == Level::AboveNormal);
        xcb_flush(m_c);
    }

    void setOnAllDesktops(QWindow *window, bool on) override
    {
        const xcb_window_t w = xcb_window_t(window->winId());
        const quint32 desktop = on ? 0xFFFFFFFFu : currentDesktop();
        // The property serves a window the manager has not taken yet, the
        // message one it manages already (mapped or with its map pending).
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &desktop);
        sendClientMessage(w, atom("_NET_WM_DESKTOP"), {desktop, 2, 0, 0, 0});
        xcb_flush(m_c);
    }

    bool hasCompositor() override
    {
        const xcb_atom_t selection = atom("_NET_WM_CM_S0");
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, selection), nullptr);
        const bool owned = reply && reply->owner != XCB_NONE;
        free(reply);
        return owned;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const QByteArray key(name);
        const auto it = m_atoms.constFind(key);
        if (it != m_atoms.constEnd())
            return *it;
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        free(reply);
        m_atoms.insert(key, a);
        return a;
    }

    bool isMapped(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t *reply =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr);
        const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
        free(reply);
        return mapped;
    }

    quint32 currentDesktop()
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
        quint32 desktop = 0;
        if (reply && xcb_get_property_value_length(reply) >= 4)
            desktop = *static_cast<quint32 *>(xcb_get_property_value(reply));
        free(reply);
        return desktop;
    }

    void stackAbove(QWindow *window, QWindow *sibling) override
    {
        if (!window)
            return;
        const xcb_window_t w = xcb_window_t(window->winId());
        const xcb_window_t s = sibling ? xcb_window_t(sibling->winId()) : XCB_NONE;
        if (!isMapped(w)) {
            window->raise();
            return;
        }
        // _NET_RESTACK_WINDOW from a pager-like source: the manager restacks
        // whichever window has the focus. Detail 0 = Above.
        sendClientMessage(w, atom("_NET_RESTACK_WINDOW"), {2, s, 0, 0, 0});
        xcb_flush(m_c);
    }

    void sendClientMessage(xcb_window_t w, xcb_atom_t type, std::initializer_list<quint32> data)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = type;
        int i = 0;
        for (quint32 d : data)
            event.data.data32[i++] = d;
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }

    // A mapped window asks the window manager; an unmapped one carries the
    // state in its own property, which the manager reads when it maps it (and
    // which Qt merges with its own hints).
    void setState(xcb_window_t w, xcb_atom_t state, bool on)
    {
        const xcb_atom_t netWmState = atom("_NET_WM_STATE");
        if (isMapped(w)) {
            sendClientMessage(w, netWmState, {on ? 1u : 0u, state, 0, 2, 0});
            return;
        }
        sendClientMessage(w, netWmState, {on ? 1u : 0u, state, 0, 2, 0});
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, netWmState, XCB_ATOM_ATOM, 0, 64), nullptr);
        QList<xcb_atom_t> atoms;
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < count; ++i)
                atoms.append(data[i]);
        }
        free(reply);
        atoms.removeAll(state);
        if (on)
            atoms.append(state);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                            atoms.constData());
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

// xcompmgr decides a window's shadow at the first change of geometry it sees,
// which for a managed window comes from the window manager before the frame is
// mapped, and reads then whether the window is translucent from a field it
// sets only at the map: it may take the window for an opaque one, and the
// shadow box it makes stays until the window's size changes. Once the window is
// on the screen it is made one pixel wider and back, and such a compositor
// decides again, knowing; the others draw the two sizes (the column in between
// is clear, so nothing shows). On a busy machine it may already have drawn the
// shadow, and it does not draw again where the shadow was: the screen around
// the window is then exposed, which it draws anew.
class ShadowRecheck : public QObject
{
public:
    ShadowRecheck(QWidget *widget, QWindow *window) : QObject(window), m_widget(widget), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || !static_cast<QWindow *>(watched)->isExposed())
            return false;
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, [this] { widen(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void widen()
    {
        if (m_widget && m_widget->windowHandle())
            backend().clearFrameShadow(m_widget->windowHandle());
        if (!m_widget || !m_widget->isVisible() || !backend().hasCompositor()) {
            deleteLater();
            return;
        }
        m_size = m_widget->size();
        // Back only once the window manager has made the window wider: a
        // window manager compresses the configure requests it has not yet
        // handled (openbox does), and two at once would leave the size as it
        // was and the compositor undecided. A busy machine can keep the
        // manager from it for seconds: only a manager that refuses the width
        // meets the bound.
        connect(m_window, &QWindow::widthChanged, this, [this](int width) {
            if (width != m_size.width())
                narrow();
        });
        QTimer::singleShot(15000, this, [this] { narrow(); });
        m_widget->resize(m_size + QSize(1, 0));
    }

    void narrow()
    {
        if (m_done)
            return;
        m_done = true;
        if (m_widget) {
            m_widget->resize(m_size);
            // A shadow drawn before the decision can stay on the screen
            // where nothing else is drawn (xcompmgr on a busy machine):
            // beyond the largest shadow such a compositor draws.
            if (QWindow *window = m_widget->windowHandle())
                backend().redrawAround(window, 48);
        }
        deleteLater();
    }

    QPointer<QWidget> m_widget;
    QWindow *m_window;
    QSize m_size;
    bool m_done = false;
};

X11Instance<Backend> &slot()
{
    static X11Instance<Backend> b;
    return b;
}

} // namespace

Backend &backend()
{
    return slot().get<XcbBackend, NullBackend>();
}

void setBackend(std::shared_ptr<Backend> b) { slot().set(std::move(b)); }

void prepareOnce(QWidget *widget, bool &prepared, Level level, bool allDesktops)
{
    if (prepared)
        return;
    widget->winId();
    QWindow *w = widget->windowHandle();
    if (!w)
        return;
    Backend &b = backend();
    b.prepare(w);
    prepared = true;
    b.setLevel(w, level);
    b.setOnAllDesktops(w, allDesktops);
    new ShadowRecheck(widget, w);
}

} // namespace WindowLevels
