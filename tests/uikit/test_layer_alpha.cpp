#include "uikit/QRLLabel.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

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
