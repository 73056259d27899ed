#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLImageView.h"
#include "uikit/QRLView.h"

#include <QPen>
#include <QVector>

// Views that take one colour of a widget's appearance.

// The colour becomes the border colour (the border width is the layout's).
class NSBorderShapeView : public QRLView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    using QRLView::QRLView;
    void setShapeColor(const QColor &color) override { setBorderColor(color); }
};

// The colour becomes the background colour.
class BackgroundShapeView : public QRLView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    using QRLView::QRLView;
    void setShapeColor(const QColor &color) override { setBackgroundColor(color); }
};

class NSBackgroundShapeView : public QRLView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    using QRLView::QRLView;
    void setShapeColor(const QColor &color) override { setBackgroundColor(color); }
};

// A template image tinted with the colour.
class TintShapeImageView : public QRLImageView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit TintShapeImageView(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override { setContentTintColor(color); }
};

// A stroked path of a line view: its colour, width, layer opacity and dashes
// (in points, as the layouts give them).
struct QRLStroke
{
    std::optional<QColor> color;
    double lineWidth = 1.0;
    double opacity = 1.0;
    QVector<double> dashPattern; // points; empty: solid
    Qt::PenCapStyle cap = Qt::FlatCap;
};

// QPen measures dashes in multiples of the pen width; layouts give points.
QVector<qreal> penDashPattern(const QVector<double> &pointsPattern, double lineWidth);
QPen penFor(const QRLStroke &stroke);

// A thin line along the bottom that turns up into the top-right corner.
class LuminousHorizontalBorderLine : public QRLImageView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit LuminousHorizontalBorderLine(QWidget *parent = nullptr);
    void setContentTintColor(const std::optional<QColor> &color) override;
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Opaque stroke, with the colour's alpha as the line's opacity.
    void setShapeColor(const QColor &color) override;
    const QRLStroke &borderStroke() const { return m_stroke; }
    // The line in y-up local points: (0, 0) -> (0.98 w, 0) -> (w, h).
    static QList<QPointF> pathPoints(const QSizeF &size);

protected:
    void drawContent(QPainter &painter) override;

private:
    QRLStroke m_stroke;
    double m_scale = 1.0;
};

// A horizontal separator, solid or dotted.
class MatrixLinesSeparator : public QRLImageView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit MatrixLinesSeparator(QWidget *parent = nullptr);
    void setContentTintColor(const std::optional<QColor> &color) override;
    double scale() const { return m_scale; }
    void setScale(double scale);
    // True: dashes [1, 4] with round caps. False changes nothing.
    bool isSingleDots() const { return m_isSingleDots; }
    void setIsSingleDots(bool on);
    // True: dashes [2, 2], caps kept. False changes nothing.
    bool isDots() const { return m_isDots; }
    void setIsDots(bool on);
    void setShapeColor(const QColor &color) override { setContentTintColor(color); }
    const QRLStroke &separatorStroke() const { return m_stroke; }

protected:
    void drawContent(QPainter &painter) override;

private:
    QRLStroke m_stroke;
    double m_scale = 1.0;
    bool m_isSingleDots = true; // set without effect, as the layouts expect
    bool m_isDots = true;
};
