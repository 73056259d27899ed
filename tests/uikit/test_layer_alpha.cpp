#include "uikit/QRLLabel.h"
#include "uikit/QRLView.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace {

int inkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 20;
    return n;
}

struct Labelled
{
    QWidget root;
    QRLLabel *label;
    Labelled(double alpha)
    {
        root.resize(120, 40);
        root.setAttribute(Qt::WA_TranslucentBackground);
        label = new QRLLabel(QStringLiteral("CPU WWWW"), &root);
        label->setGeometry(10, 5, 100, 30);
        label->setTextColor(QColor(Qt::black));
        QFont f = label->font();
        f.setPixelSize(20);
        label->setFont(f);
        label->setAlpha(alpha);
    }
};

QImage renderDirect(QWidget *root)
{
    QImage image(root->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    root->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage renderProxied(QWidget *root, double scale)
{
    QGraphicsScene scene;
    QGraphicsProxyWidget *proxy = scene.addWidget(root);
    proxy->setScale(scale);
    QImage image((root->size() * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    scene.render(&p, QRectF(image.rect()), proxy->sceneBoundingRect());
    p.end();
    proxy->setWidget(nullptr);
    return image;
}

// What holds the label, and how its parent draws.
enum class Holder { None, Plain, Dimmed, Masked };
enum class Picture { Painter, ScaledPainter, Device, Proxy, ScaledProxy };

struct Case
{
    Holder holder;
    Picture picture;
};

struct Tree
{
    std::unique_ptr<QWidget> root;
    QRLLabel *label = nullptr;
    QRLView *holder = nullptr;
    Tree(Holder kind)
    {
        auto *label = new QRLLabel(QStringLiteral("CPU WWWW"));
        label->setTextColor(QColor(Qt::black));
        QFont f = label->font();
        f.setPixelSize(20);
        label->setFont(f);
        this->label = label;
        if (kind == Holder::None) {
            label->resize(100, 30);
            label->setAttribute(Qt::WA_TranslucentBackground);
            root.reset(label);
            return;
        }
        root = std::make_unique<QWidget>();
        root->resize(160, 70);
        root->setAttribute(Qt::WA_TranslucentBackground);
        holder = new QRLView(root.get());
        holder->setGeometry(20, 15, 130, 50);
        label->setParent(holder);
        label->setGeometry(25, 10, 100, 30);
        if (kind == Holder::Masked)
            holder->layer().addGradientMask(Qt::white, {0.0, 1.0});
    }
    void setHolderAlpha(double alpha)
    {
        if (holder)
            holder->setAlpha(alpha);
    }
    QRect labelRect() const { return QRect(label->mapTo(root.get(), QPoint(0, 0)), label->size()); }
};

QImage picture(QWidget *root, Picture how)
{
    switch (how) {
    case Picture::Painter:
        return renderDirect(root);
    case Picture::ScaledPainter: {
        QImage image(root->size() * 1.5, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(1.5, 1.5);
        root->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    case Picture::Device: {
        QImage image(root->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        root->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    case Picture::Proxy:
        return renderProxied(root, 1.0);
    case Picture::ScaledProxy:
        return renderProxied(root, 1.5);
    }
    return {};
}

double scaleOf(Picture how)
{
    return how == Picture::ScaledPainter || how == Picture::ScaledProxy ? 1.5 : 1.0;
}

// The summed coverage inside a rectangle of the unscaled root.
double coverage(const QImage &image, const QRect &rect, double scale)
{
    const QRect r = QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale)
                        .toAlignedRect()
                        .intersected(image.rect());
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

} // namespace

// A dimmed label inside another widget draws its text at its alpha, whether
// the parent is rendered on its own or shown through a scaled proxy (as a
// widget window shows its content).
TEST(LayerAlpha, DimmedChildLabelKeepsItsText)
{
    Labelled opaque(1.0);
    const int full = inkPixels(renderDirect(&opaque.root));
    ASSERT_GT(full, 50);
    for (double alpha : {0.7, 0.4}) {
        Labelled dimmed(alpha);
        EXPECT_GT(inkPixels(renderDirect(&dimmed.root)), full / 2) << alpha;
        for (double scale : {1.0, 1.5}) {
            Labelled a(1.0), b(alpha);
            const int proxiedFull = inkPixels(renderProxied(&a.root, scale));
            EXPECT_GT(inkPixels(renderProxied(&b.root, scale)), proxiedFull / 2) << alpha << " x" << scale;
        }
    }
}

// A label's alpha dims its text by that factor, times the alpha of the view
// holding it, wherever it sits and however the picture is taken: rendered on
// its own or inside a tree, through a scaled painter or a widget window's
// scaled proxy, under a parent that draws through an effect. An alpha that
// was lowered and then raised again draws as that alpha (the pass-through
// left behind by a raised alpha once drew nothing inside a content view).
TEST(LayerAlpha, DimsByTheProductOfAlphasInEveryContext)
{
    const Holder holders[] = {Holder::None, Holder::Plain, Holder::Dimmed, Holder::Masked};
    const Picture pictures[] = {Picture::Painter, Picture::ScaledPainter, Picture::Device, Picture::Proxy,
                                Picture::ScaledProxy};
    for (Holder holder : holders) {
        for (Picture how : pictures) {
            // Qt clips a graphics effect drawn into a scaled painter to the
            // unscaled bounds: a view with children dimmed as one picture is
            // only whole through a device or a proxy.
            if (holder == Holder::Dimmed && how == Picture::ScaledPainter)
                continue;
            const double holderAlpha = holder == Holder::Dimmed ? 0.5 : 1.0;
            Tree reference(holder);
            const double full = coverage(picture(reference.root.get(), how), reference.labelRect(), scaleOf(how));
            ASSERT_GT(full, 50) << int(holder) << " " << int(how);
            for (double alpha : {0.4, 1.0, 0.7}) {
                Tree tree(holder);
                tree.setHolderAlpha(holderAlpha);
                tree.label->setAlpha(0.3);
                picture(tree.root.get(), how);
                tree.label->setAlpha(alpha);
                const double got = coverage(picture(tree.root.get(), how), tree.labelRect(), scaleOf(how));
                EXPECT_NEAR(got / full, alpha * holderAlpha, 0.06)
                    << "holder " << int(holder) << " picture " << int(how) << " alpha " << alpha;
            }
        }
    }
}
