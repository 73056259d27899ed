#pragma once

#include "uikit/AppearanceTargets.h" // CustomizableWidgetContentView

#include <QStringList>
#include <QWidget>
#include <memory>

class WidgetAppereanceInfo;

// Root of every widget content view: an ordinary widget tree laid out at the
// variant's unscaled design size in points. The widget window shows it through a
// graphics proxy whose transform is the scale, so the view itself never changes
// size with the scale; hit tests arrive already divided by it.
//
// The "opacity" element dims the whole content. The view keeps that alpha and
// whoever draws the tree applies it: the widget window as the opacity of its
// graphics proxy, renderImage() as the painter's opacity, and a view embedded
// directly in another widget through an opacity effect. (An effect on a
// proxied view renders the tree through an off-screen pixmap that the proxy
// does not draw, so the widget went blank.)
class WidgetContentView : public QWidget, public WidgetAlphaView, public WidgetCustomizableBackgroundView
{
    Q_OBJECT
public:
    explicit WidgetContentView(QWidget *parent = nullptr);
    ~WidgetContentView() override;

    bool isDemo() const { return m_isDemo; }
    void setIsDemo(bool demo) { m_isDemo = demo; }

    double scale() const { return m_scale; }
    // Stores the scale and tells the host window (which applies the transform).
    virtual void setScale(double scale);

    // The family's default look; null for a view without a customisable look.
    virtual std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const { return nullptr; }
    bool hasAppereance() const { return defaultAppereance() != nullptr; }
    // Element keys in the order the customisation panel lists them.
    virtual QStringList sortTitles() const { return {}; }

    // Applies a look to the view's elements. The base does nothing.
    virtual void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite);

    // 0 transparent ... 1 opaque; values outside are clamped, non-finite ones ignored.
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }

    // Whether the view is the customisation window's preview (its window is
    // that window); false without a window.
    bool isInCustomizationWindow() const;

    // Renders the tree at a scale into an image with a transparent background
    // (previews and screenshots; never through an off-screen window).
    QImage renderImage(double scale) const;

    // The card a look gives the whole view (its "background" element): fill,
    // border and corner radius. Every kind keeps it; the kinds that show a
    // card (setDrawsBackgroundCard) draw it under their elements.
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;
    QColor backgroundFill() const { return m_card.fill; }
    QColor backgroundStroke() const { return m_card.stroke; }
    double backgroundCorner() const { return m_card.corner; }
    double backgroundBorderWidth() const { return m_card.borderWidth; }

Q_SIGNALS:
    void scaleChanged(double scale);
    void alphaValueChanged(double alpha);

protected:
    // The usual element mapping of a kind: "opacity" and "background" paint the
    // content view itself, any other key the non-null views its variant gives.
    QList<QWidget *> elementViews(const QString &key, const QList<QWidget *> &variantViews) const;

    void setDrawsBackgroundCard(bool on) { m_card.drawn = on; }
    // 2 points unless a design gives another width; 0 draws no border.
    void setBackgroundBorderWidth(double width);
    // How far inside the edge a card without border is filled (some designs
    // keep the fill one point in, where the border would sit).
    void setBackgroundInsetWithoutBorder(double inset) { m_card.insetWithoutBorder = inset; }
    void paintBackgroundCard(QPainter &painter) const;
    // Draws the card of a kind that shows one.
    void paintEvent(QPaintEvent *event) override;

private:
    struct Card
    {
        QColor fill = Qt::transparent;
        QColor stroke = Qt::transparent;
        double corner = 0;
        double borderWidth = 2.0;
        double insetWithoutBorder = 0;
        bool drawn = false;
    };
    Card m_card;
    bool m_isDemo = false;
    double m_scale = 1.0;
    double m_alpha = 1.0;
};

