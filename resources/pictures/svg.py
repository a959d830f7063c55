"""A small SVG writer and the palette every picture of the program is drawn with.

Coordinates are in 1x pixels; a 1-pixel stroke is placed on half pixels so that it stays sharp
at 1x and at 2x.
"""

from xml.sax.saxutils import escape

# Slate greys, darkest to lightest.
WELL = (24, 27, 29)
EDGE = (20, 23, 25)
SLATE0 = (34, 39, 42)
SLATE1 = (44, 50, 54)
FACE = (62, 69, 73)
FACE_HI = (74, 82, 87)
FACE_LO = (40, 45, 48)
# Light glyph greys.
GLYPH_DIM = (156, 156, 156)
GLYPH = (183, 183, 183)
GLYPH_HI = (216, 216, 216)
GLYPH_OFF = (87, 87, 87)
# Accents.
AMBER = (221, 186, 7)
AMBER_HI = (240, 208, 58)
AMBER_DK = (164, 122, 33)
AMBER_INK = (101, 73, 13)
SUPER = (255, 205, 1)
DIGITAL = (240, 151, 1)

FONT = "DejaVu Sans"


def rgb(c):
    return "rgb(%d,%d,%d)" % c


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def _attrs(fill=None, stroke=None, width=1.0, opacity=None, extra=""):
    s = ' fill="%s"' % (fill if isinstance(fill, str) else rgb(fill) if fill else "none")
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (
            stroke if isinstance(stroke, str) else rgb(stroke), width)
    if opacity is not None:
        s += ' opacity="%g"' % opacity
    return s + extra


class Svg:
    """One picture: width and height in 1x pixels and a list of SVG elements."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def text_of(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n' %
                (self.w, self.h, self.w, self.h, "".join(self.defs), "\n".join(self.body)))

    def new_id(self, stem):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    def vgradient(self, stops):
        """A vertical linear gradient over the filled shape; stops are (offset, colour)."""
        gid = self.new_id("g")
        s = "".join('<stop offset="%g" stop-color="%s"/>' % (o, rgb(c)) for o, c in stops)
        self.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">%s'
                         '</linearGradient>' % (gid, s))
        return "url(#%s)" % gid

    def hgradient(self, stops):
        """A horizontal gradient; stops are (offset, colour) or (offset, colour, opacity)."""
        gid = self.new_id("g")
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' %
                    (stop[0], rgb(stop[1]), stop[2] if len(stop) > 2 else 1) for stop in stops)
        self.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="1" y2="0">%s'
                         '</linearGradient>' % (gid, s))
        return "url(#%s)" % gid

    def clip_rect(self, x, y, w, h):
        cid = self.new_id("c")
        self.defs.append('<clipPath id="%s"><rect x="%g" y="%g" width="%g" height="%g"/>'
                         '</clipPath>' % (cid, x, y, w, h))
        return cid

    def raw(self, element):
        self.body.append(element)

    def clipped(self, clip):
        """Starts a group drawn only inside the clip path; end() closes it."""
        self.body.append('<g clip-path="url(#%s)">' % clip)

    def end(self):
        self.body.append("</g>")

    def rect(self, x, y, w, h, fill=None, r=0, stroke=None, width=1.0, opacity=None, crisp=False):
        extra = ' shape-rendering="crispEdges"' if crisp else ""
        self.body.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g"%s/>' %
                         (x, y, w, h, r, _attrs(fill, stroke, width, opacity, extra)))

    def frame(self, x, y, w, h, r, fill=None, stroke=None, width=1.0):
        """A rounded box whose outline lies inside the box (x, y, w, h)."""
        i = width / 2.0 if stroke else 0
        self.rect(x + i, y + i, w - 2 * i, h - 2 * i, fill, max(r - i, 0), stroke, width)

    def circle(self, cx, cy, r, fill=None, stroke=None, width=1.0, opacity=None):
        self.body.append('<circle cx="%g" cy="%g" r="%g"%s/>' %
                         (cx, cy, r, _attrs(fill, stroke, width, opacity)))

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, width=1.0, opacity=None):
        self.body.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g"%s/>' %
                         (cx, cy, rx, ry, _attrs(fill, stroke, width, opacity)))

    def path(self, d, fill=None, stroke=None, width=1.0, cap="round", join="round",
             opacity=None, evenodd=False):
        extra = ' stroke-linecap="%s" stroke-linejoin="%s"' % (cap, join)
        if evenodd:
            extra += ' fill-rule="evenodd"'
        self.body.append('<path d="%s"%s/>' % (d, _attrs(fill, stroke, width, opacity, extra)))

    def polygon(self, points, fill=None, stroke=None, width=1.0, opacity=None):
        p = " ".join("%g,%g" % xy for xy in points)
        self.body.append('<polygon points="%s"%s stroke-linejoin="round"/>' %
                         (p, _attrs(fill, stroke, width, opacity)))

    def line(self, x1, y1, x2, y2, stroke, width=1.0, cap="butt", opacity=None):
        self.path("M%g %gL%g %g" % (x1, y1, x2, y2), None, stroke, width, cap, "miter", opacity)

    def text(self, x, y, s, size, fill, anchor="middle", spacing=0.0):
        """Bold text whose baseline is at y; anchor is start, middle or end."""
        extra = ' letter-spacing="%g"' % spacing if spacing else ""
        self.body.append('<text x="%g" y="%g" font-family="%s" font-size="%g" '
                         'font-weight="bold" text-anchor="%s" fill="%s"%s>%s</text>' %
                         (x, y, FONT, size, anchor, rgb(fill), extra, escape(s)))


class Catalogue:
    """The pictures of one resource prefix: (name, Svg) pairs in the order they were drawn."""

    def __init__(self):
        self.pictures = []

    def picture(self, name, w, h):
        """Decorator: draws the picture name of w by h pixels with the decorated function."""
        def register(draw):
            svg = Svg(w, h)
            draw(svg)
            self.pictures.append((name, svg))
            return draw
        return register

    def states(self, stem, w, h, names):
        """Decorator: one picture per entry of names (suffix: state), named stem + suffix,
        all drawn by the decorated function, which takes the state."""
        def register(draw):
            for suffix, state in names.items():
                svg = Svg(w, h)
                draw(svg, state)
                self.pictures.append((stem + suffix, svg))
            return draw
        return register
