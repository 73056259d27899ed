#pragma once

#include <QImage>
#include <QString>
#include <memory>

class QWidget;
class WidgetAppereanceInfo;
class WidgetContentView;

// Pictures of widget content views for the widget kinds' tests: the bundle's
// faces, renders at a scale, and what a picture shows.
namespace WidgetPictures {
// Registers the bundle's font files and maps the Apple faces the default
// looks name to them (as the app's font registry does at start-up), so looks
// exist and renders use the real faces.
void installFonts();
// Renders a content view at a scale over a transparent background.
QImage render(QWidget *view, double scale);
// Pixels whose alpha is above the threshold.
int opaquePixels(const QImage &image, int alphaThreshold = 40);
// Writes a picture of the gallery (QUORLET_BINARY_DIR/gallery/ramhdd/<name>.png)
// over a checker of a light and a dark desktop, so both forms can be judged.
void writeGallery(const QImage &image, const QString &name);
// What a picture is drawn with: pixels with alpha above 0.5, and among them
// light ink (white, the light grey and green of some looks), dark ink and
// saturated colour (bars, gauges, accents).
struct Ink
{
    int opaque = 0;
    int bright = 0;
    int dark = 0;
    int coloured = 0;
};
Ink inkOf(const QImage &image);

// Every label child whose text does not fit its width.
QStringList clippedLabels(QWidget *root);

// The view's default look with its "opacity" element at `percent` in both forms.
std::shared_ptr<WidgetAppereanceInfo> lookWithOpacity(const WidgetContentView *view, int percent);

// Gives the view its default look in a form with the "opacity" element at
// `percent`, shows it in a widget window at `scale` and grabs the window's
// pixels (offscreen: a translucent window over nothing). The view goes back
// to being a top-level widget afterwards.
QImage windowImage(WidgetContentView *view, double scale, int percent, bool isWhite);

// What a dimmed picture must keep of the opaque one: every element still
// there (not blank, not clipped), each drawn at about the look's opacity.
// Empty when it does; else what differs.
QString dimmedCompared(const QImage &opaque, const QImage &dimmed, double opacity);
} // namespace WidgetPictures
