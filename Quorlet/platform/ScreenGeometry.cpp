/*
 * Turns screen rectangles from Qt's y-down desktop coordinates into y-up ones and back, and moves
 * frames so that they fit on a screen. Both providers build their lists through fromQtGeometry,
 * with the primary screen first, and primaryQtGeometry relies on that order to find the pivot of
 * each conversion. The overloads without a primary or screen list ask the shared provider again on
 * every call, so they follow a changed layout. Placement works on the y-up frames: screenIndexFor
 * picks a screen, then keepInside shifts the frame.
 */
#include "platform/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::shared_ptr<ScreenProvider> &providerSlot()
{
    static std::shared_ptr<ScreenProvider> p = std::make_shared<QtScreenProvider>();
    return p;
}

ScreenInfo fromQtGeometry(const QString &name, const QString &serial, double dpr, const QRectF &geometry,
                          const QRectF &available, const QRectF &primary)
{
    ScreenInfo info;
    info.name = name;
    info.serialNumber = serial;
    info.devicePixelRatio = dpr;
    info.frame = ScreenGeometry::fromQt(geometry, primary);
    info.visibleFrame = ScreenGeometry::fromQt(available, primary);
    info.qtGeometry = geometry;
    return info;
}

} // namespace

QList<ScreenInfo> QtScreenProvider::screens() const
{
    QList<ScreenInfo> out;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return out;
    const QRectF pivot = primary->geometry();
    // The primary goes in first because readers of the list take its first entry as the pivot.
    QList<QScreen *> ordered{primary};
    for (QScreen *s : QGuiApplication::screens())
        if (s != primary)
            ordered << s;
    for (QScreen *s : ordered)
        out << fromQtGeometry(s->name(), s->serialNumber(), s->devicePixelRatio(), s->geometry(),
                              s->availableGeometry(), pivot);
    return out;
}

QList<ScreenInfo> FakeScreenProvider::screens() const
{
    QList<ScreenInfo> out;
    if (m_screens.isEmpty())
        return out;
    const QRectF pivot = m_screens.first().geometry;
    // A null available area counts as the whole screen, so a test can leave it out.
    for (const QtScreen &s : m_screens)
        out << fromQtGeometry(s.name, QString(), 1.0, s.geometry,
                              s.availableGeometry.isNull() ? s.geometry : s.availableGeometry, pivot);
    return out;
}

namespace ScreenGeometry {

ScreenProvider &provider() { return *providerSlot(); }

void setProvider(std::shared_ptr<ScreenProvider> p)
{
    // Null restores the Qt provider, so the slot is never empty when provider() dereferences it.
    providerSlot() = p ? std::move(p) : std::make_shared<QtScreenProvider>();
}

QRectF primaryQtGeometry(const ScreenProvider &screens)
{
    const QList<ScreenInfo> list = screens.screens();
    return list.isEmpty() ? QRectF() : list.first().qtGeometry;
}

double primaryHeight(const ScreenProvider &screens) { return primaryQtGeometry(screens).height(); }

QRectF toQt(const QRectF &r, const QRectF &p)
{
    return QRectF(r.x() + p.x(), p.y() + p.height() - r.y() - r.height(), r.width(), r.height());
}

QRectF fromQt(const QRectF &r, const QRectF &p)
{
    // The rectangle's lower edge in Qt, y + height, becomes its y-up origin. With the primary at
    // (1920, 200) sized 2560 x 1440, a 1920 x 1080 screen at Qt (0, 0) gets x = -1920 and y = 200
    // + 1440 - 0 - 1080 = 560.
    return QRectF(r.x() - p.x(), p.y() + p.height() - r.y() - r.height(), r.width(), r.height());
}

QPointF pointToQt(const QPointF &pt, const QRectF &p) { return QPointF(pt.x() + p.x(), p.y() + p.height() - pt.y()); }
QPointF pointFromQt(const QPointF &pt, const QRectF &p) { return QPointF(pt.x() - p.x(), p.y() + p.height() - pt.y()); }

QRectF toQt(const QRectF &r) { return toQt(r, primaryQtGeometry(provider())); }
QRectF fromQt(const QRectF &r) { return fromQt(r, primaryQtGeometry(provider())); }
QPointF pointToQt(const QPointF &pt) { return pointToQt(pt, primaryQtGeometry(provider())); }
QPointF pointFromQt(const QPointF &pt) { return pointFromQt(pt, primaryQtGeometry(provider())); }

int screenIndexFor(const QRectF &rect, const QList<ScreenInfo> &screens)
{
    int best = -1;
    double bestArea = 0.0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF overlap = screens[i].frame.intersected(rect);
        const double area = overlap.width() * overlap.height();
        // Strictly greater: a tie keeps the earlier screen, and a rectangle that merely touches a
        // screen, or has no area, leaves -1.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

QRectF keepInside(const QRectF &frame, const QRectF &area)
{
    // The order decides which edge an oversized frame keeps. In an area from 0 to 100, a frame at
    // x = 50 and 120 wide first moves to -20, then back to 0; vertically the upper edge is set
    // last, so y ends at -20.
    QRectF r = frame;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top()) // y-up: the lower edge
        r.moveTop(area.top());
    if (r.bottom() > area.bottom()) // y-up: the upper edge
        r.moveBottom(area.bottom());
    return r;
}

QRectF keepOnScreen(const QRectF &frame, const QList<ScreenInfo> &screens)
{
    int i = screenIndexFor(frame, screens);
    if (i < 0) {
        double nearest = 0;
        for (int k = 0; k < screens.size(); ++k) {
            const QPointF d = screens[k].frame.center() - frame.center();
            // Squared distance between centres is enough for comparing.
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (i < 0 || distance < nearest) {
                nearest = distance;
                i = k;
            }
        }
    }
    if (i < 0)
        return frame;
    const QRectF area = screens[i].visibleFrame.isEmpty() ? screens[i].frame : screens[i].visibleFrame;
    return keepInside(frame, area);
}

QRectF keepOnScreen(const QRectF &frame) { return keepOnScreen(frame, provider().screens()); }

} // namespace ScreenGeometry
