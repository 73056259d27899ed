/*
 * Answers whether another program's window is active by asking the X server for the root window's
 * active-window property on each call; nothing is cached. Property events reach the same object
 * through Qt's native event filter and become changed(), which carries no value, so listeners ask
 * again. Both public statics go through one holder in slot(), which is given an XCB class and a
 * fallback class to choose from.
 */
#include "platform/x11/FocusOwner.h"
#include "platform/x11/X11Instance.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Overrides nothing, so the base class answer stands: empty, meaning unknown.
class NoFocusOwner : public FocusOwner
{
};

// Reads _NET_ACTIVE_WINDOW from the root window, and hears of its changes
// through the root window's property events, which Qt asks for itself.
class XcbFocusOwner : public FocusOwner, public QAbstractNativeEventFilter
{
public:
    explicit XcbFocusOwner(xcb_connection_t *c) : m_c(c)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        static const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        m_activeWindow = reply ? reply->atom : XCB_NONE;
        free(reply);
        xcb_get_window_attributes_reply_t *attrs =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_root), nullptr);
        // The server replaces a client's event mask as a whole, so the new bit is added to the
        // mask already selected; sending the bit alone would end Qt's other root window events.
        if (attrs && !(attrs->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            const uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(m_c);
        }
        free(attrs);
        qGuiApp->installNativeEventFilter(this);
    }

    ~XcbFocusOwner() override
    {
        // qGuiApp is null once the application object is gone, and an owner kept in a static
        // holder can be destroyed that late.
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    std::optional<bool> anotherApplicationActive() override
    {
        if (m_activeWindow == XCB_NONE)
            return std::nullopt;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, m_root, m_activeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // No such property: the window manager does not say.
        std::optional<bool> answer;
        // A missing property comes back with type None, which leaves the answer empty. A window
        // property with no value, or with window 0, gives false instead: nobody is active.
        if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
            xcb_window_t active = XCB_NONE;
            if (xcb_get_property_value_length(reply) >= 4)
                active = *static_cast<xcb_window_t *>(xcb_get_property_value(reply));
            answer = active != XCB_NONE && !isOurs(active);
        }
        free(reply);
        return answer;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event sent by another client, so it is masked off: 0x9c and 0x1c
        // both count as PropertyNotify (28).
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_root && notify->atom == m_activeWindow)
            Q_EMIT changed();
        return false; // Qt and other filters see it too
    }

private:
    static bool isOurs(xcb_window_t window)
    {
        // Only windows that have a native window are compared: asking the
        // others for their id would make one.
        for (QWindow *w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == window)
                return true;
        return false;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_activeWindow = XCB_NONE;
};

X11Instance<FocusOwner> &slot()
{
    static X11Instance<FocusOwner> owner;
    return owner;
}

} // namespace

FocusOwner &FocusOwner::instance()
{
    return slot().get<XcbFocusOwner, NoFocusOwner>();
}

void FocusOwner::setInstance(std::shared_ptr<FocusOwner> owner)
{
    slot().set(std::move(owner));
}
