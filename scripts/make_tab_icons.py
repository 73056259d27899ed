#!/usr/bin/env python3
"""Draws the pictures of the main window's four tab buttons.

One 24x24 glyph per tab, in the line style of the kind buttons' glyphs
(scripts/make_kind_icons.py) and the tray icon: "<tab>_on" in white for the
tab shown, "<tab>_off" in the dimmed white of the other tab titles, and
"settings_off_plugin", the dimmed gear with the tray icon's orange dot, which
points at the system plugin's offer until the settings tab was opened once.
Written to resources/images/; run again after a change.
"""
import math
import os
import sys

GLYPHS = {
    # Themes: three stacked sheets, a whole desktop's design at once.
    "skins": '<path d="M12 3.2l8.6 4.4L12 12 3.4 7.6z" fill="{c}"/>'
             '<path d="M4.6 11.3L3.4 12 12 16.4l8.6-4.4-1.2-.7" fill="none" stroke="{c}" stroke-width="1.6" '
             'stroke-linecap="round" stroke-linejoin="round"/>'
             '<path d="M4.6 15.7l-1.2.7L12 20.8l8.6-4.4-1.2-.7" fill="none" stroke="{c}" stroke-width="1.6" '
             'stroke-linecap="round" stroke-linejoin="round"/>',
    # Widgets: the tray icon's four tiles.
    "widgets": '<rect x="3.5" y="3.5" width="7.5" height="7.5" rx="2.2" fill="none" stroke="{c}" stroke-width="1.6"/>'
               '<rect x="13" y="3.5" width="7.5" height="7.5" rx="3.75" fill="{c}"/>'
               '<rect x="3.5" y="13" width="7.5" height="7.5" rx="3.75" fill="{c}"/>'
               '<rect x="13" y="13" width="7.5" height="7.5" rx="2.2" fill="none" stroke="{c}" stroke-width="1.6"/>',
    # Settings: a gear (outline made by gear_path below).
    "settings": '<path d="{gear}" fill="none" stroke="{c}" stroke-width="1.6" stroke-linejoin="round"/>'
                '<circle cx="12" cy="12" r="2.8" fill="none" stroke="{c}" stroke-width="1.6"/>',
    # Wallpapers: a picture with hills and a sun.
    "wallpaper": '<rect x="3" y="4.5" width="18" height="15" rx="2.5" fill="none" stroke="{c}" stroke-width="1.6"/>'
                 '<circle cx="15.6" cy="9.2" r="1.7" fill="{c}"/>'
                 '<path d="M3.8 17.6l5.1-5.4 3.6 3.7 2.3-2.2 5.4 4.9" fill="none" stroke="{c}" stroke-width="1.6" '
                 'stroke-linecap="round" stroke-linejoin="round"/>',
}

# The other tabs' titles are white at 60 %; their pictures match.
OFF_OPACITY = "0.6"
PLUGIN_DOT = '<circle cx="20" cy="20" r="3.4" fill="#FF9F0A" stroke="#1C1C1E" stroke-width="1.2"/>'


def gear_path(teeth=8, outer=9.0, inner=6.9, centre=12.0):
    """Eight flat-topped teeth around a ring, as one closed path."""
    points = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        # Each tooth: its flat top spans 36 % of the step, the flanks 14 % each.
        for frac, r in ((-0.32, inner), (-0.18, outer), (0.18, outer), (0.32, inner)):
            t = a + frac * step
            points.append((centre + r * math.cos(t), centre + r * math.sin(t)))
    return "M" + "L".join("%.2f %.2f" % p for p in points) + "Z"


def svg(body, opacity=None, extra=""):
    group = body.format(c="#FFFFFF", gear=gear_path())
    if opacity is not None:
        group = '<g opacity="%s">%s</g>' % (opacity, group)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            + group + extra + "</svg>\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    files = {}
    for tab, glyph in GLYPHS.items():
        files[tab + "_on"] = svg(glyph)
        files[tab + "_off"] = svg(glyph, OFF_OPACITY)
    files["settings_off_plugin"] = svg(GLYPHS["settings"], OFF_OPACITY, PLUGIN_DOT)
    for name, text in files.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
