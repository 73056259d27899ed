// Labels with a fading mask (a clock's digits) in a content view rendered
// under a scale, as previews are: every label's text must come out whole,
// the same ink as at scale one, only larger or smaller. (A widget window's
// scaled graphics proxy is covered with the layer's own tests.)
#include "engine/WidgetContentView.h"
#include "uikit/GradientTextFields.h"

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

// The root at `scale` on white, rendered as a preview is.
QImage picture(WidgetContentView *root, double scale)
{
    const QImage rendered = root->renderImage(scale);
    QImage image(rendered.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, rendered);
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

TEST(MaskedLabelsUnderScale, PreviewShowsTheWholeText)
{
    Digits digits;
    const int width = digits.root->width();
    const std::vector<double> reference = inkPerBand(picture(digits.root.get(), 1.0), 1.0, width);
    double total = 0;
    for (double v : reference)
        total += v;
    ASSERT_GT(total, 2000) << "the digits are drawn at scale one";
    for (double scale : {0.75, 1.5}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const std::vector<double> ink = inkPerBand(picture(digits.root.get(), scale), scale, width);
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
