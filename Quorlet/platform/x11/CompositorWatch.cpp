#include "platform/x11/CompositorWatch.h"

#include "platform/x11/WindowLevels.h"

#include <QAbstractNativeEventFilter>
#include <QDebug>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// The xcb platform plugin asks for XFixes selection-owner events on the
// compositor selection of each screen (it keeps its own flag with them); they
// pass every native event filter, so watching costs no request of our own.
// Any selection event of XFixes makes us ask the owner again: they are rare
// (the clipboard's too), and a destroyed owner window reports no new owner in
// a form worth trusting across servers.
class CompositorWatch::Filter : public QAbstractNativeEventFilter
{
public:
    Filter(CompositorWatch *watch, xcb_connection_t *c) : m_watch(watch)
    {
        static const char name[] = "XFIXES";
        xcb_query_extension_reply_t *reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr);
        if (reply && reply->present)
            m_selectionEvent = reply->first_event; // XFixesSelectionNotify is the extension's event 0
        else
            qInfo() << "[WIDGETS] the X server has no XFixes: a compositor started later is not noticed";
        free(reply);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (m_selectionEvent < 0 || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == m_selectionEvent)
            m_watch->recheck();
        return false; // Qt keeps its own use of it
    }

private:
    CompositorWatch *m_watch;
    int m_selectionEvent = -1;
};

CompositorWatch::CompositorWatch()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_active = WindowLevels::backend().hasCompositor();
    m_filter = new Filter(this, x11->connection());
    qGuiApp->installNativeEventFilter(m_filter);
}

CompositorWatch &CompositorWatch::instance()
{
    // Lives as long as the process: windows ask it up to their last paint.
    static CompositorWatch *watch = new CompositorWatch;
    return *watch;
}

void CompositorWatch::recheck()
{
    const bool active = WindowLevels::backend().hasCompositor();
    if (active == m_active)
        return;
    m_active = active;
    qInfo() << (active ? "[WIDGETS] a compositing manager started: widget windows blend with the desktop"
                       : "[WIDGETS] the compositing manager stopped: widget windows paint the desktop picture behind them");
    Q_EMIT activeChanged(active);
}
