// A layer's effect (mask, shadow, dimmed children) inside a widget window:
// the content view is shown through a graphics proxy under the window's scale,
// and the repaint goes through the viewport's paint event, which is where Qt
// clips an effect to its unscaled area. The picture must cover the whole
// scaled view (or, below scale one, start where the view starts) and be as
// sharp as the device, not an enlarged unscaled picture.
#include "uikit/QRLView.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

enum class Effect { Mask, Shadow };

// A red view with a black block over its left half, in a transparent root.
struct Content
{
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QRLView *view;

    Content(Effect effect, QPoint origin)
    {
        root->resize(130, 100);
        root->setAttribute(Qt::WA_TranslucentBackground);
        view = new QRLView(root.get());
        view->setGeometry(QRect(origin, QSize(100, 60)));
        view->layer().setBackgroundColor(Qt::red);
        auto *block = new QRLView(view);
        block->setGeometry(0, 0, 50, 60);
        block->layer().setBackgroundColor(Qt::black);
        if (effect == Effect::Mask)
            view->layer().addGradientMask(Qt::white, {0.0, 1.0}); // opaque at the bottom
        else
            view->layer().addShadow(QColor(0, 0, 255), 3, QSizeF(0, -8)); // 8 points down
    }
};

// What a widget window shows: the root in a proxy under the scale, painted by
// the viewport on a white background.
QImage windowPicture(QWidget *root, double scale)
{
    QGraphicsView window;
    window.setFrameShape(QFrame::NoFrame);
    window.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    window.setBackgroundBrush(Qt::white);
    window.setScene(new QGraphicsScene(&window));
    QGraphicsProxyWidget *proxy = window.scene()->addWidget(root);
    window.setSceneRect(QRectF(QPointF(0, 0), root->size()));
    window.setTransform(QTransform::fromScale(scale, scale));
    window.resize(int(std::ceil(root->width() * scale)), int(std::ceil(root->height() * scale)));
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    proxy->setWidget(nullptr);
    return image;
}

// The device pixel under a point of the root.
QColor at(const QImage &image, double scale, QPointF rootPoint)
{
    return image.pixelColor(int(rootPoint.x() * scale), int(rootPoint.y() * scale));
}

bool isWhite(const QColor &c)
{
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

struct CoverageCase
{
    Effect effect;
    double scale;
    QPointF point; // in the root; must show the effect's drawing
    const char *what;
};

} // namespace

TEST(LayerEffectInScaledWindow, CoversTheWholeScaledView)
{
    // The view spans (10, 10)-(110, 70) in the root; its shadow reaches about
    // 13 points below it.
    const CoverageCase cases[] = {
        {Effect::Mask, 1.5, {105, 65}, "the view's far corner, outside its unscaled area"},
        {Effect::Mask, 1.5, {30, 65}, "the view's bottom, outside its unscaled area"},
        {Effect::Mask, 0.75, {10.7, 65}, "the view's left edge, before its unscaled start"},
        {Effect::Shadow, 1.5, {100, 76}, "the shadow below the view, outside its unscaled area"},
        {Effect::Shadow, 1.5, {105, 50}, "the view's right side, outside its unscaled area"},
        {Effect::Shadow, 0.75, {10.7, 40}, "the view's left edge, before its unscaled start"},
    };
    for (const CoverageCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at scale " << c.scale
                                        << (c.effect == Effect::Mask ? " (mask)" : " (shadow)"));
        Content content(c.effect, QPoint(10, 10));
        const QImage image = windowPicture(content.root.get(), c.scale);
        EXPECT_FALSE(isWhite(at(image, c.scale, c.point)));
    }
}

TEST(LayerEffectInScaledWindow, PictureIsAsSharpAsTheDevice)
{
    // The block's edge at half the view's width, on a row where the mask is
    // even across: one device pixel is the block's, the next the view's, with
    // nothing between (an unscaled picture enlarged by 1.5 blends a pixel on
    // each side). A view at an odd point lies half a device pixel off the grid.
    for (int origin : {10, 11}) {
        SCOPED_TRACE(testing::Message() << "view at " << origin);
        Content content(Effect::Mask, QPoint(origin, origin));
        const double scale = 1.5;
        const QImage image = windowPicture(content.root.get(), scale);
        const int y = int((origin + 30) * scale);
        const int edge = int((origin + 50) * scale);
        const QColor left = image.pixelColor(edge - 6, y), right = image.pixelColor(edge + 6, y);
        ASSERT_GT(right.red(), 200) << "the view is drawn";
        ASSERT_GT(right.red() - left.red(), 100) << "the block is drawn";
        int between = 0;
        for (int x = edge - 6; x <= edge + 6; ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool asLeft = std::abs(c.red() - left.red()) <= 8 && std::abs(c.green() - left.green()) <= 8;
            const bool asRight = std::abs(c.red() - right.red()) <= 8 && std::abs(c.green() - right.green()) <= 8;
            between += !asLeft && !asRight;
        }
        EXPECT_EQ(between, 0);
    }
}
