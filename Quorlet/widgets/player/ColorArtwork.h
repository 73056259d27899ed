#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <optional>

// Four colours drawn from a cover: a background from its edges and three
// text colours from its content that stand out against it. Nothing in the
// widgets uses it yet; it is a pure function of the picture.
struct RGBColor
{
    double r = 0, g = 0, b = 0;
    bool operator==(const RGBColor &o) const { return r == o.r && g == o.g && b == o.b; }
};

struct CountedRGBColor
{
    RGBColor color;
    int count = 0;
};

struct ProminentColors
{
    QColor background = Qt::white;
    QColor primary = Qt::black;
    QColor secondary = Qt::black;
    QColor detail = Qt::black;
};

class ColorArtwork
{
public:
    // Pictures at least this big are first reduced to it.
    explicit ColorArtwork(const QImage &image, const QSize &scale = QSize(300, 300));
    void analyze();

    QImage image;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> primaryColor;
    std::optional<QColor> secondaryColor;
    std::optional<QColor> detailColor;

    static double luminance(const RGBColor &c);
    static bool isDistinct(const RGBColor &a, const RGBColor &b);
};

// The four colours; white and black for an empty picture.
ProminentColors getProminentColors(const QImage &image, const QSize &scale = QSize(300, 300));
