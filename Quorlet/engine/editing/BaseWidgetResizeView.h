#pragma once

#include "engine/editing/BaseWidgetResizeSideView.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

// What the resize handles tell the editing frame (the frame controller).
class BaseWidgetResizeViewDelegate
{
public:
    virtual ~BaseWidgetResizeViewDelegate() = default;
    // A resize began (true) or ended (false).
    virtual void didChangeScaleProgressStatusInProgres(bool inProgress) = 0;
    // The pointer (y-up screen point) moved while `side` (raw value of
    // WidgetResizeSide) was dragged from the window frame at the press.
    virtual void needScaleToScreenPoint(const QPointF &point, int side, const QRectF &windowStartFrame) = 0;
};

// The eight resize handles over the editing frame, in the order of
// WidgetResizeSide; corners lie above the strips. While a handle is dragged
// the handles are not drawn, and each pointer move goes to the delegate with
// the window frame at the press.
class BaseWidgetResizeView : public QWidget
{
    Q_OBJECT
public:
    explicit BaseWidgetResizeView(QWidget *parent = nullptr);
    ~BaseWidgetResizeView() override;

    bool isLight() const { return m_isLight; }
    // Passed on to every handle, which redraws its corner mark.
    void setIsLight(bool light);
    const QList<BaseWidgetResizeSideView *> &sideViews() const { return m_sideViews; }
    BaseWidgetResizeSideView *sideView(WidgetResizeSide side) const;
    BaseWidgetResizeViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(BaseWidgetResizeViewDelegate *d) { m_delegate = d; }
    std::optional<QRectF> startFrame() const { return m_startFrame; }

    // Forgets a drag in progress: later moves of that press report nothing.
    void resetResize();
    // 0 hides the handles; any value but 1 also forgets a drag in progress.
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);

    // The y-up frame of the window this view is in, read at a press; tests
    // may stand in for a window.
    void setWindowFrameProvider(std::function<std::optional<QRectF>()> provider)
    {
        m_windowFrameProvider = std::move(provider);
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class SideDelegate;
    void sideDidBeginDrag();
    void sideDidEndDrag();
    void sideDidDrag(WidgetResizeSide side, const QPointF &point);
    void layoutSides();
    std::optional<QRectF> currentWindowFrame() const;

    bool m_isLight = false;
    double m_alpha = 1.0;
    QList<BaseWidgetResizeSideView *> m_sideViews;
    BaseWidgetResizeViewDelegate *m_delegate = nullptr;
    std::optional<QRectF> m_startFrame;
    std::function<std::optional<QRectF>()> m_windowFrameProvider;
    std::unique_ptr<SideDelegate> m_sideDelegate;
};
