#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

// Every stored frame and layout formula is in global points with the origin at
// the bottom-left of the primary screen and y growing upward. Qt places windows
// in the virtual desktop's coordinates: origin at the top-left of the bounding
// box of all screens and y growing down, so the primary screen need not sit at
// (0, 0) (a screen to its left or above it moves it). These helpers are the one
// place that converts between the two.
struct ScreenInfo
{
    QString name;          // connector name, e.g. "DP-1"
    QString serialNumber;  // may be empty
    double devicePixelRatio = 1.0;
    QRectF frame;          // y-up points
    QRectF visibleFrame;   // y-up points, without panels and docks
    QRectF qtGeometry;     // the same screen in Qt's coordinates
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

// The primary screen in Qt's coordinates: its left edge is x = 0 and its
// bottom edge y = 0 of the y-up space. Empty when there is no screen.
QRectF primaryQtGeometry(const ScreenProvider &screens);
double primaryHeight(const ScreenProvider &screens);

// With P the primary screen's Qt geometry:
//   Qt -> y-up:  x' = x - P.x,  y' = P.y + P.height - y - h
//   y-up -> Qt:  x' = x + P.x,  y' = P.y + P.height - y - h
// Points have no height: y' = P.y + P.height - y.
QRectF toQt(const QRectF &yUpRect, const QRectF &primaryQt);
QRectF fromQt(const QRectF &qtRect, const QRectF &primaryQt);
QPointF pointToQt(const QPointF &yUpPoint, const QRectF &primaryQt);
QPointF pointFromQt(const QPointF &qtPoint, const QRectF &primaryQt);

// Conveniences over the current provider.
QRectF toQt(const QRectF &yUpRect);
QRectF fromQt(const QRectF &qtRect);
QPointF pointToQt(const QPointF &yUpPoint);
QPointF pointFromQt(const QPointF &qtPoint);

// The screen that holds most of rect (y-up), or -1.
int screenIndexFor(const QRectF &yUpRect, const QList<ScreenInfo> &screens);

// `frame` moved by the least distance that puts it inside `area` (y-up); its
// size stays. A frame wider or taller than the area keeps its left or top
// edge on the area's.
QRectF keepInside(const QRectF &yUpFrame, const QRectF &yUpArea);
// keepInside the visible frame of the screen that holds most of the frame, or
// of the nearest screen when it lies on none; unchanged without screens.
// Pop-ups and small windows placed next to a widget near a screen edge.
QRectF keepOnScreen(const QRectF &yUpFrame, const QList<ScreenInfo> &screens);
QRectF keepOnScreen(const QRectF &yUpFrame);

} // namespace ScreenGeometry
