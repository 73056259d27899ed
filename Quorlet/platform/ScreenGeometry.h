#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

// Every stored frame and layout formula is in global points with the origin at
// the bottom-left of the primary screen and y growing upward. Qt places windows
// with the origin at the top-left of the primary screen and y growing down.
// These helpers are the one place that converts between the two.
struct ScreenInfo
{
    QString name;          // connector name, e.g. "DP-1"
    QString serialNumber;  // may be empty
    double devicePixelRatio = 1.0;
    QRectF frame;          // y-up points
    QRectF visibleFrame;   // y-up points, without panels and docks
};

class ScreenProvider
{
public:
    virtual ~ScreenProvider() = default;
    // Primary screen first.
    virtual QList<ScreenInfo> screens() const = 0;
};

// Reads QGuiApplication's screens.
class QtScreenProvider : public ScreenProvider
{
public:
    QList<ScreenInfo> screens() const override;
};

// A fixed list of screens given in Qt's top-left coordinates, for tests.
class FakeScreenProvider : public ScreenProvider
{
public:
    struct QtScreen
    {
        QString name;
        QRectF geometry;
        QRectF availableGeometry;
    };
    explicit FakeScreenProvider(QList<QtScreen> screens) : m_screens(std::move(screens)) {}
    QList<ScreenInfo> screens() const override;
    void setScreens(QList<QtScreen> screens) { m_screens = std::move(screens); }

private:
    QList<QtScreen> m_screens;
};

namespace ScreenGeometry {

// The provider the app uses; tests replace it.
ScreenProvider &provider();
void setProvider(std::shared_ptr<ScreenProvider> provider);

// Height of the primary screen in points: the pivot of the flip.
double primaryHeight(const ScreenProvider &screens);

// The flip is its own inverse: y' = H - y - h.
QRectF toQt(const QRectF &yUpRect, double primaryHeight);
QRectF fromQt(const QRectF &qtRect, double primaryHeight);
QPointF pointToQt(const QPointF &yUpPoint, double primaryHeight);
QPointF pointFromQt(const QPointF &qtPoint, double primaryHeight);

// Conveniences over the current provider.
QRectF toQt(const QRectF &yUpRect);
QRectF fromQt(const QRectF &qtRect);

// The screen that holds most of rect (y-up), or -1.
int screenIndexFor(const QRectF &yUpRect, const QList<ScreenInfo> &screens);

} // namespace ScreenGeometry
