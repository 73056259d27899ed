#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLImageView.h"
#include "uikit/QRLLayer.h"

#include <QAbstractButton>
#include <memory>
#include <optional>

// Where a button draws its title. The base cell gives the base title
// rectangle: one line of the font, centred in height on the room the picture
// leaves. Subclasses move it; rectangles are y-up within the bounds (origin
// bottom-left), as the layouts give them.
class QRLButtonCell
{
public:
    virtual ~QRLButtonCell() = default;
    virtual QRectF titleRectForBounds(const QRectF &bounds, const QRectF &baseTitleRect) const;
};

// The base title rectangle mirrored within the bounds and moved 2 points
// towards lower y: y = (b.y + b.h) - ((r.y - b.y) + r.h) - 2.
class QRLCentredButtonCell : public QRLButtonCell
{
public:
    QRectF titleRectForBounds(const QRectF &bounds, const QRectF &baseTitleRect) const override;
};

// A cell that carries paddings for the layout that places it; its drawing and
// layout are the base cell's and do not read them.
class QRLInsetsButtonCell : public QRLButtonCell
{
public:
    double imagePaddingLeft = 0;
    double imagePaddingTop = 0;
    double textPaddingLeft = 0;
    double textPaddingRight = 0;
    double textPaddingTop = 0;
};

// The kit's button: a picture and/or a title over the layer-style
// background, a bezel when bordered, a content tint for template pictures.
class QRLButton : public QAbstractButton, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit QRLButton(QWidget *parent = nullptr);
    ~QRLButton() override;

    QRLLayer &layer() { return m_layer; }
    const QRLLayer &layer() const { return m_layer; }
    QColor backgroundColor() const { return m_layer.backgroundColor(); }
    void setBackgroundColor(const QColor &color) { m_layer.setBackgroundColor(color); }
    double alpha() const { return m_layer.alpha(); }
    void setAlphaValue(double alpha) override { m_layer.setAlpha(alpha); }

    virtual QImage image() const { return m_image; }
    virtual void setImage(const QImage &image);
    bool imageIsTemplate() const { return m_imageIsTemplate; }

    std::optional<QColor> contentTintColor() const { return m_tint; }
    virtual void setContentTintColor(const std::optional<QColor> &color);

    std::optional<QColor> titleColor() const { return m_titleColor; }
    void setTitleColor(const std::optional<QColor> &color);

    bool isBordered() const { return m_bordered; }
    void setBordered(bool on);
    // With a border, draw it only while the pointer is down inside.
    bool showsBorderOnlyWhileMouseInside() const { return m_borderOnlyWhileInside; }
    void setShowsBorderOnlyWhileMouseInside(bool on);

    QSize sizeHint() const override;

    // The cell that places the title; the base cell unless one is given.
    const QRLButtonCell &cell() const;
    void setCell(std::unique_ptr<QRLButtonCell> cell);
    // Where the title is drawn now, in the button's (Qt) coordinates.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void paintButton(QPainter &painter);
    // The picture drawn now (subclasses show a redraw of their original).
    void setShownImage(const QImage &image, bool isTemplate);
    QImage shownImage() const { return m_image; }
    virtual void drawTitle(QPainter &painter, const QRectF &rect);

private:
    QRLLayer m_layer;
    QImage m_image;
    bool m_imageIsTemplate = false;
    std::optional<QColor> m_tint;
    std::optional<QColor> m_titleColor;
    bool m_bordered = false;
    bool m_borderOnlyWhileInside = false;
    std::unique_ptr<QRLButtonCell> m_cell;
};
