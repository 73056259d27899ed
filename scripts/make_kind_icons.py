#!/usr/bin/env python3
"""Draws the widget-kind pictures of the main window's kind buttons.

One 16x16 glyph per widget kind (0 clock ... 13 network speed), written as
resources/images/widget<N>.select.svg (dark, on the selected white pill) and
widget<N>.deselect.svg (white, on the dark pill). Run again after a change.
"""
import os
import sys

GLYPHS = {
    0: '<circle cx="8" cy="8" r="6.2" fill="none" stroke="{c}" stroke-width="1.6"/>'
       '<path d="M8 4.5V8l2.6 1.6" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>',
    1: '<rect x="2" y="3" width="12" height="11" rx="2" fill="none" stroke="{c}" stroke-width="1.5"/>'
       '<path d="M2 6.5h12M5 1.8v2.4M11 1.8v2.4" stroke="{c}" stroke-width="1.5" stroke-linecap="round"/>'
       '<circle cx="5.5" cy="9.5" r="1" fill="{c}"/><circle cx="8" cy="9.5" r="1" fill="{c}"/>'
       '<circle cx="10.5" cy="9.5" r="1" fill="{c}"/><circle cx="5.5" cy="12" r="1" fill="{c}"/>',
    2: '<rect x="1.5" y="4.5" width="11.5" height="7" rx="1.8" fill="none" stroke="{c}" stroke-width="1.5"/>'
       '<rect x="13.6" y="6.5" width="1.5" height="3" rx="0.6" fill="{c}"/>'
       '<rect x="3.3" y="6.3" width="5.5" height="3.4" rx="0.8" fill="{c}"/>',
    3: '<path d="M6 12.2V3.6l7-1.6v8.6" fill="none" stroke="{c}" stroke-width="1.5" stroke-linejoin="round"/>'
       '<ellipse cx="4.3" cy="12.3" rx="2.2" ry="1.7" fill="{c}"/><ellipse cx="11.3" cy="10.7" rx="2.2" ry="1.7" fill="{c}"/>',
    4: '<rect x="1.8" y="4" width="12.4" height="8" rx="2" fill="none" stroke="{c}" stroke-width="1.5"/>'
       '<circle cx="11" cy="8" r="1.1" fill="{c}"/><path d="M4.2 8h3.6" stroke="{c}" stroke-width="1.5" stroke-linecap="round"/>',
    5: '<path d="M5.5 4h8.5M5.5 8h8.5M5.5 12h8.5" stroke="{c}" stroke-width="1.5" stroke-linecap="round"/>'
       '<circle cx="2.6" cy="4" r="1.1" fill="{c}"/><circle cx="2.6" cy="8" r="1.1" fill="{c}"/><circle cx="2.6" cy="12" r="1.1" fill="{c}"/>',
    6: '<circle cx="8" cy="8" r="1.5" fill="{c}"/>'
       '<path d="M8 6.3C6.8 4.4 7 2.3 8.6 1.7c1.9-.6 2.3 2.5-.6 4.6z" fill="{c}"/>'
       '<path d="M9.5 8.9c2.2-.1 4 1 3.8 2.7-.3 2-3.1.9-3.8-2.7z" fill="{c}"/>'
       '<path d="M6.5 8.8c-1 2-2.8 3.1-4.1 2-1.5-1.3 1-3.2 4.1-2z" fill="{c}"/>',
    7: '<rect x="1.5" y="4.5" width="13" height="6" rx="1" fill="none" stroke="{c}" stroke-width="1.5"/>'
       '<path d="M4 10.5v2.2M6.7 10.5v2.2M9.3 10.5v2.2M12 10.5v2.2" stroke="{c}" stroke-width="1.3"/>'
       '<rect x="4" y="6.5" width="2" height="2" fill="{c}"/><rect x="7" y="6.5" width="2" height="2" fill="{c}"/>'
       '<rect x="10" y="6.5" width="2" height="2" fill="{c}"/>',
    8: '<rect x="4" y="4" width="8" height="8" rx="1.2" fill="none" stroke="{c}" stroke-width="1.5"/>'
       '<rect x="6.5" y="6.5" width="3" height="3" fill="{c}"/>'
       '<path d="M6 1.5V4M10 1.5V4M6 12v2.5M10 12v2.5M1.5 6H4M1.5 10H4M12 6h2.5M12 10h2.5" stroke="{c}" stroke-width="1.3"/>',
    9: '<rect x="2" y="2.5" width="12" height="11" rx="2" fill="none" stroke="{c}" stroke-width="1.5"/>'
       '<path d="M5 6h6M5 8.5h6M5 11h3.5" stroke="{c}" stroke-width="1.4" stroke-linecap="round"/>',
    10: '<path d="M4.6 12.5h7.2a2.7 2.7 0 0 0 .3-5.4 3.9 3.9 0 0 0-7.5-.9 3.2 3.2 0 0 0 0 6.3z" fill="none" '
        'stroke="{c}" stroke-width="1.5" stroke-linejoin="round"/>',
    11: '<path d="M1.5 12l4-4.5 3 2.5 5.5-6.5" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round" '
        'stroke-linejoin="round"/><path d="M10.5 3.5H14.2V7.2" fill="none" stroke="{c}" stroke-width="1.6" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
    12: '<rect x="2" y="8" width="2.6" height="6" rx="0.6" fill="{c}"/><rect x="6.7" y="4" width="2.6" height="10" rx="0.6" fill="{c}"/>'
        '<rect x="11.4" y="6" width="2.6" height="8" rx="0.6" fill="{c}"/>',
    13: '<path d="M5 13.5V3M2.3 5.7L5 3l2.7 2.7M11 2.5V13M8.3 10.3L11 13l2.7-2.7" fill="none" stroke="{c}" '
        'stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>',
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    for kind, glyph in GLYPHS.items():
        for state, colour in (("select", "#000000"), ("deselect", "#ffffff")):
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
                   + glyph.format(c=colour) + "</svg>\n")
            with open(os.path.join(out, "widget%d.%s.svg" % (kind, state)), "w") as f:
                f.write(svg)


if __name__ == "__main__":
    main()
