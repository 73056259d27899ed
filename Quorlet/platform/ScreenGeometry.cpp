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
                          const QRectF &available, double pivot)
{
    ScreenInfo info;
    info.name = name;
    info.serialNumber = serial;
    info.devicePixelRatio = dpr;
    info.frame = ScreenGeometry::fromQt(geometry, pivot);
    info.visibleFrame = ScreenGeometry::fromQt(available, pivot);
    return info;
}

} // namespace

QList<ScreenInfo> QtScreenProvider::screens() const
{
    QList<ScreenInfo> out;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return out;
    const double pivot = primary->geometry().height();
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
    const double pivot = m_screens.first().geometry.height();
    for (const QtScreen &s : m_screens)
        out << fromQtGeometry(s.name, QString(), 1.0, s.geometry,
                              s.availableGeometry.isNull() ? s.geometry : s.availableGeometry, pivot);
    return out;
}

namespace ScreenGeometry {

ScreenProvider &provider() { return *providerSlot(); }

void setProvider(std::shared_ptr<ScreenProvider> p)
{
    providerSlot() = p ? std::move(p) : std::make_shared<QtScreenProvider>();
}

double primaryHeight(const ScreenProvider &screens)
{
    const QList<ScreenInfo> list = screens.screens();
    return list.isEmpty() ? 0.0 : list.first().frame.height();
}

QRectF toQt(const QRectF &r, double h) { return QRectF(r.x(), h - r.y() - r.height(), r.width(), r.height()); }
QRectF fromQt(const QRectF &r, double h) { return QRectF(r.x(), h - r.y() - r.height(), r.width(), r.height()); }
QPointF pointToQt(const QPointF &p, double h) { return QPointF(p.x(), h - p.y()); }
QPointF pointFromQt(const QPointF &p, double h) { return QPointF(p.x(), h - p.y()); }

QRectF toQt(const QRectF &r) { return toQt(r, primaryHeight(provider())); }
QRectF fromQt(const QRectF &r) { return fromQt(r, primaryHeight(provider())); }

int screenIndexFor(const QRectF &rect, const QList<ScreenInfo> &screens)
{
    int best = -1;
    double bestArea = 0.0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF overlap = screens[i].frame.intersected(rect);
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

} // namespace ScreenGeometry
