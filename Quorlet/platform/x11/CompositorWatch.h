#pragma once

#include <QObject>

// Whether a compositing manager runs now: the _NET_WM_CM_S0 selection has an
// owner. A compositor can start or stop at any time while the app runs
// (picom or xcompmgr launched by hand, a desktop switching effects off), and
// translucent windows turn black without one, so windows follow this rather
// than asking once. Off X11 (offscreen tests) windows always blend.
class CompositorWatch : public QObject
{
    Q_OBJECT
public:
    static CompositorWatch &instance();

    bool isActive() const { return m_active; }

Q_SIGNALS:
    void activeChanged(bool active);

private:
    CompositorWatch();
    // Asks the server again; emits when the answer changed.
    void recheck();

    class Filter;
    Filter *m_filter = nullptr;
    bool m_active = true;
};
