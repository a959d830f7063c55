"""Button faces, switches and glyphs shared by the program's pictures and the style's pictures.

A control's states are variations of one drawing: each drawing takes a state name
("off", "hover", "press", "on", "onpress", "disabled") and picks its colours from the tables here.
"""

import math

from svg import (AMBER, AMBER_DK, AMBER_HI, AMBER_INK, EDGE, FACE, FACE_HI, FACE_LO, GLYPH,
                 GLYPH_DIM, GLYPH_HI, GLYPH_OFF, SLATE0, WELL, mix)

WHITE = (255, 255, 255)

# state: (gradient top, gradient bottom, outline, lit top edge)
DARK_FACES = {
    "off": ((80, 88, 93), FACE, EDGE, True),
    "hover": ((92, 100, 105), FACE_HI, EDGE, True),
    "press": (FACE_LO, (50, 56, 60), EDGE, False),
    "on": (AMBER_HI, AMBER, AMBER_INK, True),
    "onpress": (AMBER, AMBER_DK, AMBER_INK, False),
    "disabled": ((54, 60, 64), (50, 56, 59), (36, 40, 43), False),
}

# Faces that carry black text (the preset and camera-slot buttons), so they stay light.
LIGHT_FACES = {
    "off": ((138, 144, 148), (112, 118, 122), EDGE, True),
    "press": (AMBER_DK, (138, 102, 26), AMBER_INK, False),
    "on": (AMBER_HI, AMBER, AMBER_INK, True),
    "disabled": ((58, 64, 68), (52, 58, 62), (36, 40, 43), False),
}

GLYPH_INK = {
    "off": GLYPH,
    "hover": GLYPH_HI,
    "press": GLYPH_HI,
    "on": (48, 36, 6),
    "onpress": (40, 30, 5),
    "disabled": GLYPH_OFF,
}


def key(svg, x, y, w, h, r, state, faces=DARK_FACES):
    """A push-button face filling the box (x, y, w, h)."""
    top, bottom, edge, lit = faces[state]
    svg.frame(x, y, w, h, r, svg.vgradient([(0, top), (1, bottom)]), edge)
    if lit:
        svg.line(x + r, y + 1.5, x + w - r, y + 1.5, mix(top, WHITE, 0.3), 1, opacity=0.7)
    elif state in ("press", "onpress"):
        svg.line(x + r, y + 1.5, x + w - r, y + 1.5, (0, 0, 0), 1, opacity=0.35)


def round_key(svg, cx, cy, r, state):
    top, bottom, edge, lit = DARK_FACES[state]
    svg.circle(cx, cy, r - 0.5, svg.vgradient([(0, top), (1, bottom)]), edge)
    if lit:
        svg.path("M%g %gA%g %g 0 0 1 %g %g" % (cx - r * 0.6, cy - r * 0.62, r * 0.88, r * 0.88,
                                              cx + r * 0.6, cy - r * 0.62),
                 None, mix(top, WHITE, 0.3), 1, opacity=0.6)


def switch(svg, w, h, on, label=None, disabled=False):
    """A sliding switch filling the picture: amber track and knob on the right when on."""
    r = h / 2.0
    if disabled:
        track = svg.vgradient([(0, (40, 45, 48)), (1, (46, 52, 55))])
        edge = (34, 38, 41)
    elif on:
        track = svg.vgradient([(0, AMBER_DK), (0.5, AMBER), (1, AMBER_HI)])
        edge = AMBER_INK
    else:
        track = svg.vgradient([(0, WELL), (1, SLATE0)])
        edge = EDGE
    svg.frame(0, 0, w, h, r, track, edge)
    kr = r - 2.5
    kx = w - r if on else r
    knob_top, knob_bottom = ((110, 116, 120), (88, 94, 98)) if disabled else (GLYPH_HI, GLYPH_DIM)
    svg.circle(kx, r + 0.5, kr, (0, 0, 0), opacity=0.3)
    svg.circle(kx, r, kr, svg.vgradient([(0, knob_top), (1, knob_bottom)]), (30, 34, 36), 0.8)
    # the label sits in the part of the track that the knob leaves free
    mid = (r * 0.5 + w - 2 * r) / 2.0 if on else (2 * r + w - r * 0.5) / 2.0
    ink = AMBER_INK if on else GLYPH_DIM
    if disabled:
        ink = GLYPH_OFF
    if label:
        size = h * 0.42
        svg.text(mid, r + size * 0.36, label, size, ink)
    elif on:
        svg.line(mid, r - h * 0.2, mid, r + h * 0.2, ink, max(h * 0.08, 1.2), cap="round")
    else:
        svg.circle(mid, r, h * 0.17, None, ink, max(h * 0.07, 1.1))


def polar(cx, cy, r, degrees):
    """The point at angle degrees (clockwise from twelve o'clock) on a circle."""
    a = math.radians(degrees)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def arc(cx, cy, r, a0, a1):
    """Path data for a clockwise arc from angle a0 to a1 (degrees from twelve o'clock)."""
    x0, y0 = polar(cx, cy, r, a0)
    x1, y1 = polar(cx, cy, r, a1)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return "M%.3f %.3fA%g %g 0 %d 1 %.3f %.3f" % (x0, y0, r, r, large, x1, y1)


# Glyphs: each draws into the square (x, y, s, s) in colour c.

def glyph_camera(svg, x, y, s, c):
    """A small box camera seen from the front: body, lens and tally light."""
    svg.frame(x + s * 0.06, y + s * 0.2, s * 0.88, s * 0.64, s * 0.1, None, c, s * 0.09)
    svg.circle(x + s * 0.5, y + s * 0.52, s * 0.2, None, c, s * 0.09)
    svg.circle(x + s * 0.5, y + s * 0.52, s * 0.07, c)
    svg.circle(x + s * 0.2, y + s * 0.33, s * 0.05, c)


def glyph_eptz(svg, x, y, s, c):
    """A wide frame with a smaller window inside it."""
    svg.frame(x + s * 0.04, y + s * 0.18, s * 0.92, s * 0.64, s * 0.06, None, c, s * 0.08)
    svg.rect(x + s * 0.38, y + s * 0.36, s * 0.42, s * 0.3, c, s * 0.03)
    svg.path("M%g %gL%g %g" % (x + s * 0.16, y + s * 0.5, x + s * 0.3, y + s * 0.5), None, c,
             s * 0.07)


def glyph_gear(svg, x, y, s, c):
    cx, cy = x + s / 2.0, y + s / 2.0
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = i * 360.0 / (teeth * 4) - 360.0 / (teeth * 8)
        rr = s * (0.48 if i % 4 in (1, 2) else 0.36)
        pts.append(polar(cx, cy, rr, a))
    d = "M" + "L".join("%.3f %.3f" % p for p in pts) + "Z"
    hole = s * 0.14
    d += "M%g %ga%g %g 0 1 0 %g 0a%g %g 0 1 0 %g 0Z" % (cx - hole, cy, hole, hole, hole * 2,
                                                          hole, hole, -hole * 2)
    svg.path(d, c, evenodd=True)


def glyph_globe(svg, x, y, s, c):
    cx, cy, r, w = x + s / 2.0, y + s / 2.0, s * 0.42, s * 0.07
    svg.circle(cx, cy, r, None, c, w)
    svg.ellipse(cx, cy, r * 0.45, r, None, c, w)
    svg.line(cx, cy - r, cx, cy + r, c, w)
    svg.line(cx - r, cy, cx + r, cy, c, w)
    svg.path("M%g %gQ%g %g %g %g" % (cx - r * 0.86, cy - r * 0.5, cx, cy - r * 0.3,
                                     cx + r * 0.86, cy - r * 0.5), None, c, w)
    svg.path("M%g %gQ%g %g %g %g" % (cx - r * 0.86, cy + r * 0.5, cx, cy + r * 0.3,
                                     cx + r * 0.86, cy + r * 0.5), None, c, w)


def glyph_iris(svg, x, y, s, c):
    """Aperture blades: six lines tangent to an open hexagon inside a ring."""
    cx, cy, r = x + s / 2.0, y + s / 2.0, s * 0.45
    w = s * 0.055
    svg.circle(cx, cy, r, None, c, w * 1.3)
    inner = s * 0.16
    for i in range(6):
        a = i * 60.0
        px, py = polar(cx, cy, inner, a)
        tx, ty = math.cos(math.radians(a)), math.sin(math.radians(a))
        # a blade edge runs from a hexagon corner along the tangent until it meets the ring
        t = math.sqrt(r * r - inner * inner)
        svg.line(px, py, px + tx * t, py + ty * t, c, w)


def glyph_gain(svg, x, y, s, c):
    """Rising level bars."""
    n = 5
    bw = s * 0.12
    gap = (s * 0.9 - n * bw) / (n - 1)
    for i in range(n):
        hgt = s * (0.25 + 0.15 * i)
        bx = x + s * 0.05 + i * (bw + gap)
        svg.rect(bx, y + s * 0.9 - hgt, bw, hgt, c, bw * 0.25)


def glyph_focus(svg, x, y, s, c):
    """Focus brackets in the corners and a ring in the middle."""
    w = s * 0.08
    a, b = s * 0.08, s * 0.3
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        px = x + (s - a if sx else a)
        py = y + (s * 0.86 - a if sy else s * 0.14 + a)
        dx = -b if sx else b
        dy = -b * 0.8 if sy else b * 0.8
        svg.path("M%g %gL%g %gL%g %g" % (px + dx, py, px, py, px, py + dy), None, c, w)
    svg.circle(x + s / 2.0, y + s / 2.0, s * 0.12, None, c, w)


def glyph_stopwatch(svg, x, y, s, c):
    cx, cy, r, w = x + s / 2.0, y + s * 0.56, s * 0.38, s * 0.09
    svg.circle(cx, cy, r, None, c, w)
    svg.line(cx, y + s * 0.04, cx, cy - r, c, w * 1.2)
    svg.line(cx - s * 0.12, y + s * 0.05, cx + s * 0.12, y + s * 0.05, c, w, cap="round")
    svg.line(cx, cy, cx + r * 0.45, cy - r * 0.55, c, w, cap="round")
    svg.circle(cx, cy, w * 0.8, c)


def glyph_sun(svg, x, y, s, c):
    cx, cy = x + s / 2.0, y + s / 2.0
    svg.circle(cx, cy, s * 0.2, c)
    for i in range(8):
        p0 = polar(cx, cy, s * 0.31, i * 45)
        p1 = polar(cx, cy, s * 0.46, i * 45)
        svg.line(p0[0], p0[1], p1[0], p1[1], c, s * 0.09, cap="round")


def glyph_bulb(svg, x, y, w, h, c):
    cx = x + w / 2.0
    r = h * 0.3
    cy = y + r + h * 0.04
    d = "M%g %g" % (cx - r * 0.55, cy + r * 0.85)
    d += "A%g %g 0 1 1 %g %g" % (r, r, cx + r * 0.55, cy + r * 0.85)
    d += "L%g %gL%g %gZ" % (cx + r * 0.4, y + h * 0.8, cx - r * 0.4, y + h * 0.8)
    svg.path(d, c)
    svg.rect(cx - r * 0.4, y + h * 0.84, r * 0.8, h * 0.14, c, h * 0.03)


def glyph_sodium(svg, x, y, w, h, c):
    """A street lamp: pole, arm and a head casting light downwards."""
    lw = max(w * 0.1, 1.2)
    svg.path("M%g %gL%g %gQ%g %g %g %g" % (x + w * 0.2, y + h, x + w * 0.2, y + h * 0.3,
                                           x + w * 0.2, y + h * 0.1, x + w * 0.5, y + h * 0.1),
             None, c, lw)
    svg.path("M%g %gL%g %gL%g %gZ" % (x + w * 0.42, y + h * 0.08, x + w * 0.98, y + h * 0.08,
                                       x + w * 0.7, y + h * 0.32), c)
    for dx in (-0.18, 0.0, 0.18):
        svg.line(x + w * (0.7 + dx * 0.5), y + h * 0.46, x + w * (0.7 + dx), y + h * 0.72, c,
                 lw * 0.8, cap="round")


def triangle(svg, cx, cy, size, direction, c):
    """A filled triangle pointing up, down, left or right, centred at (cx, cy)."""
    a, b = size / 2.0, size * 0.58
    pts = {
        "up": [(cx, cy - a), (cx + b, cy + a), (cx - b, cy + a)],
        "down": [(cx, cy + a), (cx + b, cy - a), (cx - b, cy - a)],
        "left": [(cx - a, cy), (cx + a, cy - b), (cx + a, cy + b)],
        "right": [(cx + a, cy), (cx - a, cy - b), (cx - a, cy + b)],
    }[direction]
    svg.polygon(pts, c, c, size * 0.12)

