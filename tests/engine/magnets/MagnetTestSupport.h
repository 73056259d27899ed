#pragma once

#include "engine/magnets/GridEntities.h"

#include <QRectF>
#include <memory>

// A y-up screen with its visible frame (the full frame when none is given).
inline ScreenInfo makeScreen(const QString &name, const QRectF &frame, const QRectF &visible = QRectF())
{
    ScreenInfo s;
    s.name = name;
    s.frame = frame;
    s.visibleFrame = visible.isNull() ? frame : visible;
    return s;
}

// A placed widget reduced to its frame and screen, without any window.
class FrameEntity : public WidgetFrameGridEntity
{
public:
    FrameEntity(const QRectF &frame, std::optional<ScreenInfo> screen) : m_frame(frame), m_screen(std::move(screen)) {}
    QRectF frame() const override { return m_frame; }
    std::optional<ScreenInfo> screen() const override { return m_screen; }
    HighlightedCornerWindowController *highlightController() const override { return nullptr; }

private:
    QRectF m_frame;
    std::optional<ScreenInfo> m_screen;
};

inline GridEntity widgetAt(const QRectF &frame, const std::optional<ScreenInfo> &screen)
{
    return std::make_shared<FrameEntity>(frame, screen);
}
