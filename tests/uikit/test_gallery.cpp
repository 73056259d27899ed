// Renders one of each kit view into PNGs under the build folder
// (gallery/uikit), at scale 1 and 2, so that a person can look at them.
#include "RenderHelpers.h"

#include "uikit/BorderedText.h"
#include "uikit/ColorHex.h"
#include "uikit/FittedTextFields.h"
#include "uikit/GradientTextFields.h"
#include "uikit/GradientViews.h"
#include "uikit/HoverButtons.h"
#include "uikit/ImageHelpers.h"
#include "uikit/ImageViews.h"
#include "uikit/QRLFont.h"
#include "uikit/ScaledControls.h"
#include "uikit/ShapeViews.h"
#include "uikit/WidgetNoDataView.h"

#include <QDir>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {
// At 24 by 24 points and scale 2 the bitmap comes to 48 by 48 pixels. The same bitmap serves the
// pictures at both scales.
QImage icon()
{
    return QRLImage::named(QStringLiteral("refresh"), QSize(24, 24), false, 2.0);
}

QFont bold(double size)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setWeight(QFont::Bold);
    QRLFontSize::set(f, size);
    return f;
}

// One picture to take. make creates the view as a child of the widget it is given, so that widget
// owns the view. The size is in points and is applied after make returns. The name goes into the
// file name, so a repeated name would overwrite the earlier picture.
struct Entry
{
    const char *name;
    QSize size;
    std::function<QWidget *(QWidget *)> make;
};

// The makers capture nothing and keep no state, so the test can call each one again for the next
// scale and get a fresh view.
QList<Entry> entries()
{
    return {
        {"qrlview", {120, 80}, [](QWidget *p) {
             auto *v = new QRLView(p);
             v->setBackgroundColor(colorWithHexValue(0x2C2C2E));
             v->setCornerRadius(16);
             v->setBorderColor(colorWithHexValue(0x0A84FF));
             v->setBorderWidth(2);
             // The y axis of the offset points up, so -4 drops the shadow four points below the
             // view.
             v->addShadow(QColor(0, 0, 0, 160), 8, QSizeF(0, -4));
             return v;
         }},
        {"gradient_fill", {120, 80}, [](QWidget *p) {
             auto *v = new QRGradientFillView(p);
             v->setGradientParameters({colorWithHexValue(0xFF453A), colorWithHexValue(0x0A84FF)}, {0, 1},
                                      QPointF(0, 0), QPointF(1, 1), QRLGradient::Type::Axial);
             return v;
         }},
        {"gradient_radial", {100, 100}, [](QWidget *p) {
             auto *v = new QRGradientFillView(p);
             v->setGradientParameters({Qt::white, colorWithHexValue(0x5E5CE6)}, {0, 1}, QPointF(0.5, 0.5),
                                      QPointF(1, 0.5), QRLGradient::Type::Radial);
             return v;
         }},
        {"gradient_conic", {100, 100}, [](QWidget *p) {
             auto *v = new QRGradientFillView(p);
             // The first colour is repeated at stop 1 because a conic sweep ends where it began.
             // With a different last colour a hard seam would show at the starting angle.
             v->setGradientParameters({colorWithHexValue(0x30D158), colorWithHexValue(0xFFD60A),
                                       colorWithHexValue(0x30D158)},
                                      {0, 0.5, 1}, QPointF(0.5, 0.5), QPointF(1, 0.5), QRLGradient::Type::Conic);
             return v;
         }},
        {"band_gradient4", {160, 30}, [](QWidget *p) {
             auto *v = new BacgroundGradient4(p);
             v->setShapeColor(colorWithHexValue(0x64D2FF));
             return v;
         }},
        {"gradient_view", {80, 80}, [](QWidget *p) {
             auto *v = new QRGradientView(p);
             v->setBackgroundColor(colorWithHexValue(0xBF5AF2));
             return v;
         }},
        {"border_line", {160, 30}, [](QWidget *p) {
             auto *v = new LuminousHorizontalBorderLine(p);
             v->setShapeColor(colorWithHexValue(0x66D4CF));
             v->setScale(0.5);
             return v;
         }},
        {"separator_dots", {160, 12}, [](QWidget *p) {
             auto *v = new MatrixLinesSeparator(p);
             v->setIsSingleDots(true);
             v->setShapeColor(Qt::white);
             return v;
         }},
        {"scaled_image", {48, 48}, [](QWidget *p) {
             auto *v = new ScaledImageView(p);
             // The view has its final size before the image and the scale are set. It equals the
             // entry's size, so the later setGeometry in the test only moves the view.
             v->resize(48, 48);
             v->setImage(icon());
             v->setScale(2);
             v->setShapeColor(colorWithHexValue(0xFF9F0A));
             return v;
         }},
        {"border_scaled_button", {48, 48}, [](QWidget *p) {
             auto *v = new BorderScaledButton(p);
             v->resize(48, 48);
             v->setImage(icon());
             v->setShapeColor(colorWithHexValue(0xFFD60A));
             return v;
         }},
        {"border_scaled_image", {64, 64}, [](QWidget *p) {
             auto *v = new BorderScaledImageView(p);
             v->resize(64, 64);
             v->setImage(icon());
             v->setShapeColor(Qt::white);
             return v;
         }},
        {"bordered_text", {160, 60}, [](QWidget *p) {
             auto *v = new BorderedTextField(p);
             v->setText(QStringLiteral("99.9 GB"));
             v->setAlignment(Qt::AlignCenter);
             // This update takes a font and two colours. It is not QWidget's own update(), which
             // only asks for a repaint.
             v->update(bold(28), Qt::white, colorWithHexValue(0xFF375F));
             return v;
         }},
        {"bordered_button", {140, 40}, [](QWidget *p) {
             auto *v = new BorderedButton(p);
             v->setText(QStringLiteral("Refresh"));
             v->update(bold(18), colorWithHexValue(0x30D158), Qt::black);
             return v;
         }},
        {"gradient_text", {200, 60}, [](QWidget *p) {
             auto *v = new GradientTextField(p);
             v->setFont(bold(36));
             v->setText(QStringLiteral("12:45"));
             return v;
         }},
        {"fading_text", {200, 60}, [](QWidget *p) {
             auto *v = new QRGradientTextField(p);
             v->setFont(bold(36));
             v->setTextColor(QColor(Qt::white));
             v->setText(QStringLiteral("Fade"));
             return v;
         }},
        {"blury_view", {120, 80}, [](QWidget *p) {
             auto *v = new BluryView(p);
             v->resize(120, 80);
             v->setColor(QColor(0, 0, 0, 140));
             return v;
         }},
        {"artwork_slot", {60, 60}, [](QWidget *p) {
             auto *v = new BorderScaleImageView(p);
             // No image is set, so the picture shows the slot while it is empty.
             v->setScale(1);
             v->setShapeColor(colorWithHexValue(0x8E8E93));
             return v;
         }},
        {"no_data_overlay", {180, 110}, [](QWidget *p) {
             auto *v = new WidgetNoDataView(p);
             v->setColor(colorWithHexValue(0xFFD60A));
             return v;
         }},
        {"hover_button", {100, 30}, [](QWidget *p) {
             auto *v = new HoverButton(p);
             v->setText(QStringLiteral("Hover"));
             v->setTitleColor(QColor(Qt::white));
             // An alpha of 26 out of 255 is about a tenth. No mouse event is sent, so the picture
             // shows the button at rest.
             v->setBackgroundColor(QColor(255, 255, 255, 26));
             return v;
         }},
    };
}
} // namespace

// Each entry is drawn twice per scale: once inside its host for the saved picture, and once alone
// for the check. The check only asks that the view draws something; how it looks is left to the
// person who opens the PNGs.
TEST(Gallery, RendersEveryViewToPng)
{
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR "/gallery/uikit");
    // mkpath also succeeds when the folder is already there, so repeated runs pass. If it fails
    // the test stops here, since no picture could be saved.
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const Entry &e : entries()) {
        for (double dpr : {1.0, 2.0}) {
            // A dark backdrop with a margin shows shadows and light strokes.
            QWidget host;
            // The extra 24 points leave a margin of 12 on each side. A view of 120 by 80 gets a
            // host of 144 by 104.
            host.resize(e.size + QSize(24, 24));
            host.setAutoFillBackground(true);
            QPalette pal = host.palette();
            pal.setColor(QPalette::Window, colorWithHexValue(0x3A3A3C));
            host.setPalette(pal);
            // The host lives on the stack and is the view's parent, so it deletes the view at the
            // end of each turn of the loop. Nothing carries over from one scale to the next.
            QWidget *view = e.make(&host);
            // This overrides any size the maker gave the view, and the offset of 12 centres it in
            // the host.
            view->setGeometry(QRect(QPoint(12, 12), e.size));
            const QImage img = renderView(&host, dpr, QWidget::DrawWindowBackground | QWidget::DrawChildren);
            // The view is rendered a second time without the host. In the first image the backdrop
            // fills the whole area, so counting opaque pixels there would pass even for a view
            // that drew nothing.
            const QImage alone = renderView(view, dpr);
            // An EXPECT lets the loop go on, so one blank view does not keep the other pictures
            // from being made.
            EXPECT_GT(opaquePixelCount(alone), 0) << e.name;
            const QString file = QStringLiteral("%1/%2@%3x.png").arg(dir, QLatin1String(e.name)).arg(int(dpr));
            EXPECT_TRUE(img.save(file)) << file.toStdString();
        }
    }
}
