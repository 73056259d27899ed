#pragma once

#include <QObject>
#include <QPainterPath>
#include <QSize>

#include <functional>

class QWidget;

// A frameless window drawn with clear parts (rounded corners, a bubble's
// pointer) relies on a compositor to blend them with what lies beneath;
// without one the X server shows them black. Such a window then takes the
// shape it draws as its mask, and follows a compositor that starts or stops.
class WindowShape : public QObject
{
    Q_OBJECT
public:
    using Shape = std::function<QPainterPath(const QSize &size)>;

    // Lives as the window's child; the shape is taken on every show and
    // resize while shown, and when the compositor comes or goes; a hidden
    // window keeps no mask.
    static WindowShape *follow(QWidget *window, Shape shape);
    static WindowShape *followRounded(QWidget *window, double radius);

    // For a shape that changes without a resize (a pointer that moves).
    void apply();

    // Whether the window is masked to its shape now (no compositor).
    bool isMasked() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowShape(QWidget *window, Shape shape);

    QWidget *m_window;
    Shape m_shape;
};
