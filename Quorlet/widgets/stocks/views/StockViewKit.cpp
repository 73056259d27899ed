/*
 * Builds and adjusts the labels, fonts and pictures that the stock designs share. Each label maker
 * creates its own class of label and hands it to style(), which sets font, alignment and white
 * text. Visibility goes through setHidden() and setAlpha(), which share a dynamic property on the
 * view: it records that a fade, not the owner, hid it.
 */
#include "widgets/stocks/views/StockViewKit.h"

#include "appearance/FontResolver.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/ElidingLabel.h"
#include "uikit/ImageHelpers.h"
#include "uikit/QRLFont.h"
#include "widgets/stocks/views/PriceChangeViews.h"

namespace StockViewKit {

QFont font(const char *name, double points)
{
    QFont f = FontResolver::fontForName(QString::fromLatin1(name), points).value_or(QFont());
    // Set here as well so that the fallback QFont() gets the size too.
    QRLFontSize::set(f, points);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {
void style(QLabel *l, const char *fontName, double points, Qt::Alignment align)
{
    l->setFont(font(fontName, points));
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // Without this, QLabel's automatic format could read a text holding markup as rich text.
    l->setTextFormat(Qt::PlainText);
    setTextColor(l, Qt::white);
}
} // namespace

QLabel *label(QWidget *parent, const char *fontName, double points, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    style(l, fontName, points, align);
    return l;
}

QLabel *nameLabel(QWidget *parent, const char *fontName, double points, Qt::Alignment align)
{
    auto *l = new ElidingLabel(parent);
    style(l, fontName, points, align);
    return l;
}

QLabel *priceLabel(QWidget *parent, const char *fontName, double points, Qt::Alignment align)
{
    auto *l = new FittingLabel(parent);
    style(l, fontName, points, align);
    return l;
}

namespace {
class ElidingChangeLabel : public PriceChangeLabel
{
public:
    using PriceChangeLabel::PriceChangeLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The usual painting runs only when paintElided() returns false, so the text is not drawn
        // twice.
        if (!ElidingLabel::paintElided(this))
            PriceChangeLabel::paintEvent(event);
    }
};
} // namespace

PriceChangeLabel *changeNameLabel(QWidget *parent, const char *fontName, double points, Qt::Alignment align)
{
    auto *l = new ElidingChangeLabel(parent);
    style(l, fontName, points, align);
    return l;
}

PriceChangeLabel *changeLabel(QWidget *parent, const char *fontName, double points, Qt::Alignment align)
{
    auto *l = new PriceChangeLabel(parent);
    style(l, fontName, points, align);
    return l;
}

void setText(QLabel *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QColor withAlpha(const QColor &color, double alpha)
{
    QColor c = color;
    // Replaces the colour's own alpha instead of multiplying it; 1.3 is clamped to 1.0 and -0.2 to
    // 0.0.
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

namespace {
const char *const faded = "quorletStockFaded";
}

void setHidden(QWidget *view, bool hidden)
{
    if (!view)
        return;
    // setAlpha() shows only views that carry this mark, so clearing it leaves the decision with
    // the owner.
    view->setProperty(faded, false);
    view->setHidden(hidden);
}

void setAlpha(QWidget *view, double alpha)
{
    // Fading out is kept apart from hiding: a view hidden for its own
    // reasons (a cover, an unused arrow) stays hidden when the design fades back in.
    if (!view)
        return;
    if (alpha <= 0) {
        // Tests isHidden(), not isVisible(): a child of a window that is not shown can be
        // invisible without being hidden, and still needs the mark. A second fade-out finds the
        // view hidden and keeps the mark.
        if (!view->isHidden()) {
            view->setProperty(faded, true);
            view->hide();
        }
    } else if (view->property(faded).toBool()) {
        view->setProperty(faded, false);
        view->show();
    }
}

QImage image(const QString &name, const QSize &points)
{
    if (name.isEmpty() || !QRLImage::hasNamed(name))
        return QImage();
    return QRLImage::named(name, points, false, 2.0);
}

} // namespace StockViewKit
