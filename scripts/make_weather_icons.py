#!/usr/bin/env python3
"""Writes the weather condition pictures (resources/images/weather/*.svg).

Names: <base>_<status>_<Light|Dark>[_<Day|Night>].svg, the statuses of the
forecast service's numbering. "Weather" is the line family in one colour:
Light holds dark glyphs (for the dark form of a widget), Dark light glyphs
(the white form). "AWeather" and "Weather8" are the coloured family, asked
for in the Light theme only.

    python3 scripts/make_weather_icons.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "images", "weather")
STATUSES = [1000, 1003, 1006, 1135, 1168, 1183, 1204, 1273]
TIMED = {1000, 1003}

CLOUD = "M20 50 H46 A9 9 0 0 0 47 32 A13 13 0 0 0 23 30 A10 10 0 0 0 20 50 Z"
SMALL_CLOUD = "M18 40 H42 A8 8 0 0 0 43 24 A12 12 0 0 0 21 22 A9 9 0 0 0 18 40 Z"
LOW_CLOUD = "M20 40 H46 A9 9 0 0 0 47 22 A13 13 0 0 0 23 20 A10 10 0 0 0 20 40 Z"


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def rays(cx, cy, r1, r2, angles):
    out = []
    for a in angles:
        t = math.radians(a)
        out.append("M%s %s L%s %s" % (fmt(cx + r1 * math.cos(t)), fmt(cy - r1 * math.sin(t)),
                                      fmt(cx + r2 * math.cos(t)), fmt(cy - r2 * math.sin(t))))
    return " ".join(out)


def arc(cx, cy, r, a0, a1):
    """Counter-clockwise arc (maths angles, degrees) as a path."""
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy - r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy - r * math.sin(math.radians(a1))
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return "M%s %s A%s %s 0 %d 0 %s %s" % (fmt(x0), fmt(y0), fmt(r), fmt(r), large, fmt(x1), fmt(y1))


MOON = "M38 14 A18 18 0 1 0 50 40 A14 14 0 0 1 38 14 Z"
SMALL_MOON = "M26 10 A13 13 0 1 0 36 30 A10 10 0 0 1 26 10 Z"


def line_icon(status, time, colour):
    s = 'fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"' % colour
    parts = []
    if status == 1000:
        if time == "Night":
            parts.append('<path d="%s" %s/>' % (MOON, s))
        else:
            parts.append('<circle cx="32" cy="32" r="10" %s/>' % s)
            parts.append('<path d="%s" %s/>' % (rays(32, 32, 16, 22, range(0, 360, 45)), s))
    elif status == 1003:
        if time == "Night":
            parts.append('<path d="M23 12 A11 11 0 0 0 17 30" %s/>' % s)
            parts.append('<path d="M23 12 A8.5 8.5 0 0 0 31 25" %s/>' % s)
        else:
            parts.append('<path d="%s" %s/>' % (arc(22, 24, 8, 75, 215), s))
            parts.append('<path d="%s" %s/>' % (rays(22, 24, 12.5, 17, [90, 135, 180, 225]), s))
        parts.append('<path d="%s" %s/>' % (CLOUD, s))
    elif status == 1006:
        parts.append('<path d="M42 24 A10 10 0 0 1 55 33 A7 7 0 0 1 52 44" %s/>' % s)
        parts.append('<path d="%s" %s/>' % (CLOUD.replace("M20 50", "M14 50").replace("H46", "H42")
                                             .replace("47 32", "43 33").replace("23 30", "19 31")
                                             .replace("20 50 Z", "14 50 Z"), s))
    elif status == 1135:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, s))
        parts.append('<path d="M14 48 H50 M18 55 H46" %s/>' % s)
    elif status == 1168:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, s))
        parts.append('<path d="M24 47 L22 52 M40 47 L38 52" %s/>' % s)
        parts.append('<path d="M32 48 V56 M28.5 50 L35.5 54 M35.5 50 L28.5 54" %s/>'
                     % s.replace("3.5", "2.5"))
    elif status == 1183:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, s))
        parts.append('<path d="M24 46 L21 55 M33 46 L30 55 M42 46 L39 55" %s/>' % s)
    elif status == 1204:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, s))
        thin = s.replace("3.5", "2.5")
        for cx in (23, 41):
            parts.append('<path d="M%d 46 V56 M%s 48.5 L%s 53.5 M%s 48.5 L%s 53.5" %s/>'
                         % (cx, fmt(cx - 4.3), fmt(cx + 4.3), fmt(cx + 4.3), fmt(cx - 4.3), thin))
    elif status == 1273:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, s))
        parts.append('<path d="M34 42 L27 51 H35 L30 59" %s/>' % s)
    return parts


def colour_icon(status, time):
    sun, ray, moon = "#FFB400", "#FFB400", "#FFD66B"
    cloud_fill, cloud_line = "#F2F5F9", "#8C9BAB"
    rain, snow, bolt, fog = "#3D9BFF", "#9FD3FF", "#FFC21A", "#A9B6C4"
    cl = 'fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"' % (cloud_fill, cloud_line)
    st = lambda c, w=3.5: 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (c, w)
    parts = []
    if status == 1000:
        if time == "Night":
            parts.append('<path d="%s" fill="%s"/>' % (MOON, moon))
        else:
            parts.append('<circle cx="32" cy="32" r="11" fill="%s"/>' % sun)
            parts.append('<path d="%s" %s/>' % (rays(32, 32, 16, 22, range(0, 360, 45)), st(ray)))
    elif status == 1003:
        if time == "Night":
            parts.append('<path d="%s" fill="%s"/>' % (SMALL_MOON, moon))
        else:
            parts.append('<circle cx="23" cy="24" r="9" fill="%s"/>' % sun)
            parts.append('<path d="%s" %s/>' % (rays(23, 24, 13, 18, [45, 90, 135, 180, 225]), st(ray, 3)))
        parts.append('<path d="%s" %s/>' % (CLOUD, cl))
    elif status == 1006:
        parts.append('<path d="M40 50 H50 A7 7 0 0 0 51 36 A10 10 0 0 0 33 32 Z" fill="#D5DDE6" stroke="%s" '
                     'stroke-width="2" stroke-linejoin="round"/>' % cloud_line)
        parts.append('<path d="%s" %s/>' % (CLOUD.replace("M20 50", "M14 52").replace("H46", "H40")
                                             .replace("47 32", "41 34").replace("23 30", "17 33")
                                             .replace("20 50 Z", "14 52 Z"), cl))
    elif status == 1135:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, cl))
        parts.append('<path d="M14 48 H50 M18 55 H46" %s/>' % st(fog))
    elif status == 1168:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, cl))
        parts.append('<path d="M24 47 L22 52 M40 47 L38 52" %s/>' % st(rain))
        parts.append('<path d="M32 48 V56 M28.5 50 L35.5 54 M35.5 50 L28.5 54" %s/>' % st(snow, 2.5))
    elif status == 1183:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, cl))
        parts.append('<path d="M24 46 L21 55 M33 46 L30 55 M42 46 L39 55" %s/>' % st(rain))
    elif status == 1204:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, cl))
        for cx in (23, 41):
            parts.append('<path d="M%d 46 V56 M%s 48.5 L%s 53.5 M%s 48.5 L%s 53.5" %s/>'
                         % (cx, fmt(cx - 4.3), fmt(cx + 4.3), fmt(cx + 4.3), fmt(cx - 4.3), st(snow, 2.5)))
    elif status == 1273:
        parts.append('<path d="%s" %s/>' % (LOW_CLOUD, cl))
        parts.append('<path d="M35 40 L26 52 H34 L29 61 L41 47 H33 Z" fill="%s" stroke="#E09A00" '
                     'stroke-width="1.2" stroke-linejoin="round"/>' % bolt)
    return parts


def write(name, parts):
    body = "\n  ".join(parts)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n  %s\n</svg>\n'
           % body)
    with open(os.path.join(OUT, name), "w") as f:
        f.write(svg)


def main():
    os.makedirs(OUT, exist_ok=True)
    for status in STATUSES:
        times = ["Day", "Night"] if status in TIMED else [None]
        for time in times:
            suffix = "_" + time if time else ""
            for theme, colour in (("Light", "#1C1C1E"), ("Dark", "#FFFFFF")):
                write("Weather_%d_%s%s.svg" % (status, theme, suffix), line_icon(status, time, colour))
            for base in ("AWeather", "Weather8"):
                write("%s_%d_Light%s.svg" % (base, status, suffix), colour_icon(status, time))


if __name__ == "__main__":
    main()
