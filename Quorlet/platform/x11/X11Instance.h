#pragma once

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <memory>

// The one instance of an X11 service: made on first use over Qt's own xcb
// connection where the app runs on X11, a stand-in that does nothing
// elsewhere (Wayland, the tests' offscreen platform). Tests put in their own.
template <class Service>
class X11Instance
{
public:
    template <class OnX11, class Elsewhere>
    Service &get()
    {
        if (!m_service) {
            auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            if (x11 && x11->connection())
                m_service = std::make_shared<OnX11>(x11->connection());
            else
                m_service = std::make_shared<Elsewhere>();
        }
        return *m_service;
    }
    void set(std::shared_ptr<Service> service) { m_service = std::move(service); }

private:
    std::shared_ptr<Service> m_service;
};
