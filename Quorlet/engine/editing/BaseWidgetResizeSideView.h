#pragma once

#include "engine/editing/WidgetResizeSide.h"

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>

// What a handle tells the view that holds it. Points are y-up global.
class BaseWidgetResizeSideViewDelegate
{
public:
    virtual ~BaseWidgetResizeSideViewDelegate() = default;
    virtual void sideDidBeginDrag() = 0;
    virtual void sideDidEndDrag() = 0;
    virtual void sideDidDrag(WidgetResizeSide side, const QPointF &screenPoint) = 0;
};

// One resize handle of the editing frame: a strip along an edge or a corner
// square with a corner mark. Hovering shows the side's resize cursor; a press
// and drag report the pointer in screen points to the delegate.
class BaseWidgetResizeSideView : public QWidget
{
    Q_OBJECT
public:
    BaseWidgetResizeSideView(WidgetResizeSide side, QWidget *parent = nullptr);

    WidgetResizeSide side() const { return m_side; }
    bool isLight() const { return m_isLight; }
    void setIsLight(bool light) { m_isLight = light; }
    BaseWidgetResizeSideViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(BaseWidgetResizeSideViewDelegate *d) { m_delegate = d; }
    std::optional<QPointF> startLocation() const { return m_startLocation; }
    void clearStartLocation() { m_startLocation.reset(); }

    // The corner mark for the current form (null on strips).
    QImage cornerImage() const { return m_cornerImage; }
    QString cornerImageName() const { return m_cornerImageName; }
    void updateCornerImage();
    // Lays the handle out inside the resize view's bounds (Qt size).
    void updateSideFrame(const QSizeF &resizeViewSize);
    // Drawn or not, without giving up a press in progress.
    void setDrawn(bool drawn);

    // The y-up screen point of a Qt global position.
    static QPointF screenPoint(const QPointF &qtGlobal);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WidgetResizeSide m_side;
    bool m_isLight = false;
    bool m_drawn = true;
    BaseWidgetResizeSideViewDelegate *m_delegate = nullptr;
    std::optional<QPointF> m_startLocation;
    QImage m_cornerImage;
    QString m_cornerImageName;
    QColor m_debugColor;
};
