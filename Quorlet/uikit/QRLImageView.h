#pragma once

#include "uikit/QRLView.h"

#include <QImage>
#include <optional>

// How an image view fits its picture into its bounds.
enum class QRLImageScaling {
    ProportionallyUpOrDown, // whole picture, aspect kept, centred (the default)
    AxesIndependently,      // stretched to the bounds
    None,                   // own size, placed by the alignment
    AspectFill,             // fills the bounds, aspect kept, excess cropped
};

// Draws `image` into `bounds` by the scaling rule; `alignment` places it when
// it does not fill the bounds (None, ProportionallyUpOrDown).
void drawImageIn(QPainter &painter, const QRectF &bounds, const QImage &image, QRLImageScaling scaling,
                 Qt::Alignment alignment = Qt::AlignCenter);
// The rectangle the image is drawn into (may exceed bounds for AspectFill).
QRectF imageRectIn(const QRectF &bounds, const QSizeF &imageSize, QRLImageScaling scaling,
                   Qt::Alignment alignment = Qt::AlignCenter);

// An image view: a picture drawn into the bounds, tinted with the content
// tint colour when it is a template image (its alpha used as a mask).
class QRLImageView : public QRLView
{
    Q_OBJECT
public:
    explicit QRLImageView(QWidget *parent = nullptr);

    virtual QImage image() const { return m_image; }
    virtual void setImage(const QImage &image);

    std::optional<QColor> contentTintColor() const { return m_tint; }
    virtual void setContentTintColor(const std::optional<QColor> &color);

    // A template picture shows only its shape, in the tint colour.
    bool imageIsTemplate() const { return m_imageIsTemplate; }
    void setImageIsTemplate(bool on);

    QRLImageScaling imageScaling() const { return m_scaling; }
    void setImageScaling(QRLImageScaling scaling);
    Qt::Alignment imageAlignment() const { return m_alignment; }
    void setImageAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

protected:
    void drawContent(QPainter &painter) override;
    // What is drawn: the stored image, or what a subclass derived from it.
    QImage shownImage() const { return m_image; }
    void setShownImage(const QImage &image, bool isTemplate);

private:
    QImage m_image;
    std::optional<QColor> m_tint;
    bool m_imageIsTemplate = false;
    QRLImageScaling m_scaling = QRLImageScaling::ProportionallyUpOrDown;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
