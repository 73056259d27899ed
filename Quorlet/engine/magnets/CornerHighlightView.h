#pragma once

#include "engine/magnets/MagnetCorners.h"

#include <QWidget>

// Draws the lit sides over a widget window. Made only by highlightCorners and
// removed again by an empty list, so an idle widget carries no overlay at all.
// It covers its host, follows the host's size and lets every click through.
//
// Own highlight (isAditional NO, the widget being moved or scaled): a faded
// outline that shows only along the lit edges; left and right light the
// opposite edges, which is the side facing the matched line. Additional
// highlight (another widget lined up with): thin lines on the named edges.
class CornerHighlightView : public QWidget
{
    Q_OBJECT
public:
    explicit CornerHighlightView(QWidget *host);

    WidgetMagnitHighlightCorners corners() const { return m_corners; }
    void setCorners(const WidgetMagnitHighlightCorners &corners) { m_corners = corners; }
    bool isAditional() const { return m_isAditional; }
    void setIsAditional(bool on) { m_isAditional = on; }
    bool isWhtie() const { return m_isWhtie; }
    void setIsWhtie(bool on) { m_isWhtie = on; }

    // The first highlight view among host's direct children, or null.
    static CornerHighlightView *findIn(const QWidget *host);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WidgetMagnitHighlightCorners m_corners;
    bool m_isAditional = false;
    bool m_isWhtie = true;
};
