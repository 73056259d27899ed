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
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

} // namespace ScreenGeometry
