// Labels with a fading mask (a clock's digits) in a content view drawn under
// a scale: a preview renders the view through a scaled painter, a widget
// window shows it through a scaled graphics proxy. Every label's text must come out whole at
// any scale, the same ink as at scale one, only larger or smaller.
#include "engine/WidgetContentView.h"
#include "uikit/GradientTextFields.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Three fading labels side by side in a container that sits off the root's
// origin, as a clock lays out its hours, colon and minutes.
struct Digits
{
    std::unique_ptr<WidgetContentView> root = std::make_unique<WidgetContentView>();

    Digits()
    {
        root->resize(330, 130);
        root->setAttribute(Qt::WA_TranslucentBackground);
        auto *row = new QWidget(root.get());
        row->setGeometry(12, 14, 306, 104);
        QFont font;
        font.setPixelSize(90);
        font.setBold(true);
        struct Place
        {
            QRect frame;
            const char *text;
            Qt::Alignment align;
        };
        for (const Place &p : {Place{{0, 2, 130, 100}, "10", Qt::AlignRight},
                               Place{{130, 2, 40, 100}, ":", Qt::AlignHCenter},
                               Place{{170, 2, 130, 100}, "16", Qt::AlignLeft}}) {
            auto *label = new QRGradientTextField(row);
            label->setGeometry(p.frame);
            label->setFont(font);
            label->setAlignment(p.align | Qt::AlignVCenter);
            label->setTextColor(QColor(Qt::black));
            label->setText(QString::fromLatin1(p.text));
        }
    }
};

enum class Through { RenderImage, GraphicsView };

// The root on white at `scale`: rendered as a preview is, or shown by a
// scaled graphics view as a widget window is.
QImage picture(WidgetContentView *root, double scale, Through through)
{
    const QSize size(int(std::ceil(root->width() * scale)), int(std::ceil(root->height() * scale)));
    if (through == Through::RenderImage) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, root->renderImage(scale));
        return image;
    }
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
    window.resize(size);
    QImage image = window.grab().toImage();
    proxy->setWidget(nullptr);
    return image;
}

constexpr int kBand = 10; // points

// How much of the picture is text in each band of ten columns of the root's
// points, in units of one fully inked point.
std::vector<double> inkPerBand(const QImage &image, double scale, int rootWidth)
{
    std::vector<double> ink(size_t((rootWidth + kBand - 1) / kBand), 0.0);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const auto band = size_t((x + 0.5) / scale / kBand);
            if (band < ink.size())
                ink[band] += (255 - qGray(line[x])) / 255.0 / (scale * scale);
        }
    }
    return ink;
}

} // namespace

TEST(MaskedLabelsUnderScale, TextIsWholeAtEveryScale)
{
    for (Through through : {Through::RenderImage, Through::GraphicsView}) {
        Digits digits;
        const int width = digits.root->width();
        const std::vector<double> reference = inkPerBand(picture(digits.root.get(), 1.0, through), 1.0, width);
        double total = 0;
        for (double v : reference)
            total += v;
        ASSERT_GT(total, 2000) << "the digits are drawn at scale one";
        for (double scale : {0.75, 1.5}) {
            SCOPED_TRACE(testing::Message() << (through == Through::RenderImage ? "renderImage" : "graphics view")
                                            << " at scale " << scale);
            const std::vector<double> ink = inkPerBand(picture(digits.root.get(), scale, through), scale, width);
            // Each band holds the ink it holds at scale one, up to what
            // antialiasing and the band edges move between bands.
            QStringList wrong;
            for (size_t b = 0; b < ink.size(); ++b) {
                if (std::abs(ink[b] - reference[b]) > 25 + 0.1 * reference[b])
                    wrong << QStringLiteral("points %1-%2: %3 for %4")
                                 .arg(b * kBand)
                                 .arg((b + 1) * kBand)
                                 .arg(qRound(ink[b]))
                                 .arg(qRound(reference[b]));
            }
            EXPECT_TRUE(wrong.isEmpty()) << "ink drawn for expected:\n" << wrong.join(QLatin1Char('\n')).toStdString();
        }
    }
}
