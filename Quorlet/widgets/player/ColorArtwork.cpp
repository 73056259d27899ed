/*
 * Counts exact colours in a picture, first along its border to choose a background, then over the
 * whole area to choose up to three text colours that contrast with it. The constructor prepares
 * the RGB pixels, analyze() fills the four optional colours from them, and getProminentColors()
 * runs both and copies the result out. The order inside analyze() matters: the background's
 * luminance decides which content pixels are counted at all, and each text colour is tested
 * against those already chosen.
 */
#include "widgets/player/ColorArtwork.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Key
{
    int r, g, b;
    bool operator==(const Key &o) const { return r == o.r && g == o.g && b == o.b; }
};
// Channels of 0...255 pack into 24 bits without overlap, so different colours give different
// numbers. The :: is needed: a plain qHash here would find only this overload.
size_t qHash(const Key &k, size_t seed = 0) { return ::qHash((k.r << 16) | (k.g << 8) | k.b, seed); }

RGBColor toRGB(const Key &k) { return {k.r / 255.0, k.g / 255.0, k.b / 255.0}; }
QColor toQColor(const RGBColor &c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), 1.0f); }

bool nearlyWhite(const RGBColor &c) { return c.r > 0.9 && c.g > 0.9 && c.b > 0.9; }
bool nearlyBlack(const RGBColor &c) { return c.r < 0.15 && c.g < 0.15 && c.b < 0.15; }

// Keeps colours seen more than `minimum` times, most frequent first. Equal counts stay in the
// hash's iteration order, which Qt leaves unspecified.
std::vector<CountedRGBColor> sorted(const QHash<Key, int> &counts, int minimum)
{
    std::vector<CountedRGBColor> out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > minimum)
            out.push_back({toRGB(it.key()), it.value()});
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.count > b.count; });
    return out;
}

// Raises a weak saturation to `minimum` and keeps hue and value. Qt reports a grey's hue as -1,
// which becomes 0 (red): grey 0.5 at minimum 0.15 turns into about (0.5, 0.425, 0.425).
RGBColor withSaturation(const RGBColor &c, double minimum)
{
    QColor q = toQColor(c);
    float h, s, v, a;
    q.getHsvF(&h, &s, &v, &a);
    if (s < minimum)
        q.setHsvF(h < 0 ? 0 : h, float(minimum), v, 1.0f);
    return {q.redF(), q.greenF(), q.blueF()};
}

double contrast(double a, double b)
{
    const double hi = std::max(a, b), lo = std::min(a, b);
    // Pure black has luminance 0: against it anything brighter stands out
    // fully, and black against black not at all.
    if (lo <= 0)
        return hi > 0 ? std::numeric_limits<double>::infinity() : 1.0;
    return hi / lo;
}

} // namespace

double ColorArtwork::luminance(const RGBColor &c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// One channel must differ by more than 0.25, and at least one of the two colours must have red
// more than 0.1 away from both its green and its blue.
bool ColorArtwork::isDistinct(const RGBColor &a, const RGBColor &b)
{
    auto notGrey = [](const RGBColor &c) { return std::abs(c.r - c.g) > 0.1 && std::abs(c.r - c.b) > 0.1; };
    const bool far = std::abs(a.r - b.r) > 0.25 || std::abs(a.g - b.g) > 0.25 || std::abs(a.b - b.b) > 0.25;
    return far && (notGrey(a) || notGrey(b));
}

ColorArtwork::ColorArtwork(const QImage &source, const QSize &scale)
{
    // Pixels are read as RGB whatever the picture's own byte order.
    image = source.isNull() ? QImage() : source.convertToFormat(QImage::Format_RGB888);
    // Both sides must reach the target: 600 x 400 becomes 300 x 300, while 600 x 200 keeps its
    // size.
    if (!image.isNull() && !scale.isEmpty() && image.width() >= scale.width() && image.height() >= scale.height()
        && image.size() != scale)
        image = image.scaled(scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ColorArtwork::analyze()
{
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        backgroundColor = Qt::white;
        primaryColor = secondaryColor = detailColor = QColor(Qt::black);
        return;
    }
    const int w = image.width(), h = image.height();
    auto pixel = [&](int x, int y) {
        // Rows may be padded, so each is addressed through its own scan line; the const call also
        // avoids detaching the image.
        const uchar *p = image.constScanLine(y) + 3 * x;
        return Key{p[0], p[1], p[2]};
    };
    QHash<Key, int> edges;
    // Corner pixels lie on a column and a row, so they count twice.
    for (int y = 0; y < h; ++y) {
        ++edges[pixel(0, y)];
        ++edges[pixel(w - 1, y)];
    }
    for (int x = 0; x < w; ++x) {
        ++edges[pixel(x, 0)];
        ++edges[pixel(x, h - 1)];
    }
    // The threshold follows the number of distinct colours: 250 of them give 2, so a colour needs
    // 3 hits; below 100 every colour stays.
    const std::vector<CountedRGBColor> edgeColors = sorted(edges, int(edges.size() / 100));
    RGBColor background{1, 1, 1};
    if (!edgeColors.empty()) {
        background = edgeColors.front().color;
        if ((nearlyWhite(background) || nearlyBlack(background)) && edgeColors.size() > 1) {
            for (size_t i = 1; i < edgeColors.size(); ++i) {
                const CountedRGBColor &c = edgeColors[i];
                // A replacement for a near-white or near-black winner needs over a third of its
                // count: against 600, at least 201. Counts only fall from here, so the search can
                // stop.
                if (c.count * 3 <= edgeColors.front().count)
                    break;
                if (!nearlyWhite(c.color) && !nearlyBlack(c.color)) {
                    background = c.color;
                    break;
                }
            }
        }
    }
    const double backgroundLuminance = luminance(background);
    const bool darkBackground = backgroundLuminance < 0.5;

    QHash<Key, int> content;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Key k = pixel(x, y);
            const bool light = luminance(toRGB(k)) >= 0.5;
            // Only pixels on the other side of luminance 0.5 from the background are counted.
            if (light == darkBackground)
                ++content[k];
        }
    std::vector<CountedRGBColor> candidates;
    for (const CountedRGBColor &c : sorted(content, 2))
        if (contrast(luminance(c.color), backgroundLuminance) > 1.6)
            candidates.push_back(c);

    std::optional<RGBColor> primary, secondary, detail;
    for (const CountedRGBColor &c : candidates) {
        const RGBColor color = withSaturation(c.color, 0.15);
        if (!primary) {
            primary = color;
        } else if (!secondary) {
            if (isDistinct(*primary, color))
                secondary = color;
        } else if (isDistinct(*primary, color) && isDistinct(*secondary, color)) {
            detail = color;
            break;
        }
    }
    // Stands in for each text colour the candidates could not supply, so several may come out the
    // same.
    const QColor fallback = darkBackground ? Qt::white : Qt::black;
    backgroundColor = toQColor(background);
    primaryColor = primary ? toQColor(*primary) : fallback;
    secondaryColor = secondary ? toQColor(*secondary) : fallback;
    detailColor = detail ? toQColor(*detail) : fallback;
}

ProminentColors getProminentColors(const QImage &image, const QSize &scale)
{
    ColorArtwork artwork(image, scale);
    artwork.analyze();
    ProminentColors out;
    if (!artwork.backgroundColor || !artwork.primaryColor || !artwork.secondaryColor || !artwork.detailColor)
        return out;
    out.background = *artwork.backgroundColor;
    out.primary = *artwork.primaryColor;
    out.secondary = *artwork.secondaryColor;
    out.detail = *artwork.detailColor;
    return out;
}
