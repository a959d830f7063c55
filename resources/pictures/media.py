"""The program's own pictures (resource prefix /media).

Sizes follow the widgets that show them: a button whose style sheet paints its picture as a
background gets a picture of the button's size, a label that scales its picture gets one of the
label's size, and the nudge buttons and pane buttons take their size from their pictures.
"""

from look import (DARK_FACES, GLYPH_INK, LIGHT_FACES, arc, glyph_bulb, glyph_camera, glyph_eptz,
                  glyph_focus, glyph_gain, glyph_gear, glyph_globe, glyph_iris, glyph_sodium,
                  glyph_stopwatch, glyph_sun, key, round_key, switch, triangle)
from svg import (AMBER, AMBER_DK, AMBER_HI, AMBER_INK, DIGITAL, EDGE, FONT, GLYPH, GLYPH_DIM,
                 GLYPH_HI, GLYPH_OFF, SLATE0, SLATE1, SUPER, WELL, Catalogue, mix, rgb)

catalogue = Catalogue()
picture = catalogue.picture
states = catalogue.states


# --- main window --------------------------------------------------------------------------

def vell_mark(svg, cx, cy, d):
    """The Vell mark: a lens ring around an amber disc cut by a V."""
    svg.circle(cx, cy, d * 0.47, None, GLYPH_HI, d * 0.07)
    svg.circle(cx, cy, d * 0.34, svg.vgradient([(0, AMBER_HI), (1, AMBER_DK)]))
    v = d * 0.17
    svg.path("M%g %gL%g %gL%g %g" % (cx - v, cy - v * 0.75, cx, cy + v * 0.85, cx + v,
                                     cy - v * 0.75), None, (34, 26, 4), d * 0.085)


@states("power", 26, 28, {"_off": "off", "_on": "on", "_press": "press",
                          "_disabled": "disabled"})
def power(svg, state):
    svg.ellipse(13, 26, 9, 1.6, (0, 0, 0), opacity=0.3)
    face = "off" if state == "on" else state
    round_key(svg, 13, 13, 12.5, face)
    c = {"off": GLYPH_DIM, "on": AMBER, "press": GLYPH_HI, "disabled": GLYPH_OFF}[state]
    if state == "on":
        svg.circle(13, 13, 11, None, AMBER, 1.2)
    svg.path(arc(13, 13.5, 5.5, 40, 320), None, c, 1.9)
    svg.line(13, 6.5, 13, 12.5, c, 1.9, cap="round")


@picture("vell_icon", 64, 64)
def vell_icon(svg):
    svg.frame(2, 2, 60, 60, 13, svg.vgradient([(0, (78, 86, 91)), (1, SLATE1)]), EDGE)
    svg.line(14, 3.5, 50, 3.5, (120, 128, 133), 1, opacity=0.6)
    vell_mark(svg, 32, 32, 42)


@picture("app_icon", 64, 64)
def app_icon(svg):
    """The program's icon in the desktop's menus: a VellCam lens with its amber ring on a slate
    tile, kept simple enough to read at 16 pixels."""
    svg.frame(4, 4, 56, 56, 12, svg.vgradient([(0, (96, 104, 109)), (1, (46, 52, 56))]), EDGE, 1.5)
    svg.line(16, 6, 48, 6, (150, 158, 163), 1, opacity=0.6)
    cx, cy = 32, 33
    svg.circle(cx, cy, 21, (28, 32, 35), EDGE, 1.5)
    svg.circle(cx, cy, 17, None, AMBER, 3)
    svg.circle(cx, cy, 14.5, svg.vgradient([(0, (44, 58, 70)), (0.6, (14, 18, 22)),
                                            (1, (8, 10, 12))]))
    svg.circle(cx, cy, 5.5, (4, 5, 6))
    svg.path(arc(cx, cy, 10.5, 292, 338), None, (255, 255, 255), 2.4, opacity=0.3)
    svg.circle(cx - 4.5, cy - 7, 2, (255, 255, 255), opacity=0.45)
    svg.circle(13, 13, 2.5, AMBER)


@picture("kez_logo", 97, 22)
def kez_logo(svg):
    vell_mark(svg, 10, 11, 18)
    svg.raw('<text x="22" y="15.5" font-family="%s" font-size="11.5" font-weight="bold">'
            '<tspan fill="%s">Vell</tspan><tspan fill="%s">Control</tspan></text>' %
            (FONT, rgb(GLYPH_HI), rgb(AMBER)))


@picture("vellcam_hero", 625, 412)
def vellcam_hero(svg):
    """A box camera in oblique view: the front face square to the viewer, depth up and right."""
    dx, dy = 92, -58
    x0, y0, w, h = 138, 122, 280, 212
    # shadow on the floor
    svg.ellipse(x0 + w / 2 + dx / 2 + 10, y0 + h + 22, 230, 18, (0, 0, 0), opacity=0.35)
    # mounting foot
    svg.polygon([(x0 + 90, y0 + h), (x0 + 190, y0 + h), (x0 + 205, y0 + h + 14),
                 (x0 + 75, y0 + h + 14)], (36, 41, 44), EDGE)
    top = [(x0, y0), (x0 + w, y0), (x0 + w + dx, y0 + dy), (x0 + dx, y0 + dy)]
    side = [(x0 + w, y0), (x0 + w + dx, y0 + dy), (x0 + w + dx, y0 + h + dy), (x0 + w, y0 + h)]
    svg.polygon(top, svg.vgradient([(0, (112, 120, 125)), (1, (88, 96, 101))]), EDGE, 2)
    svg.polygon(side, svg.vgradient([(0, (58, 65, 69)), (1, (40, 45, 48))]), EDGE, 2)
    svg.rect(x0, y0, w, h, svg.vgradient([(0, (82, 90, 95)), (1, (60, 67, 71))]), 6, EDGE, 2)
    svg.line(x0 + 8, y0 + 3, x0 + w - 8, y0 + 3, (132, 140, 145), 1.5, opacity=0.7)
    # vents on the side
    for i in range(6):
        t = 0.22 + i * 0.09
        ax, ay = x0 + w + dx * t, y0 + dy * t + 40
        svg.line(ax, ay, ax, ay + 70, (28, 32, 35), 3, cap="round")
    # HDBaseT socket on the side, and its cable
    sx, sy = x0 + w + dx * 0.55, y0 + dy * 0.55 + 140
    svg.polygon([(sx - 14, sy + 7), (sx + 14, sy - 11), (sx + 14, sy + 7), (sx - 14, sy + 25)],
                (22, 25, 27), (96, 104, 109), 1.5)
    # the cable drops to the floor and fades out along it
    cable = "M%g %gC%g %g %g %g %g %gL%g %g" % (sx, sy + 8, sx + 40, sy + 30, sx + 15, 350,
                                                sx + 70, 352, 618, 352)
    svg.path(cable, None, svg.hgradient([(0, (26, 30, 32)), (0.6, (26, 30, 32)),
                                         (1, (26, 30, 32), 0)]), 9)
    svg.path(cable, None, svg.hgradient([(0, (70, 78, 83), 0.6), (0.6, (70, 78, 83), 0.6),
                                         (1, (70, 78, 83), 0)]), 2)
    # lens: hood, barrel rings, accent ring and glass
    cx, cy = x0 + w / 2, y0 + h / 2 + 6
    svg.circle(cx, cy, 86, (30, 34, 37), EDGE, 2)
    svg.circle(cx, cy, 78, svg.vgradient([(0, (70, 78, 83)), (1, (36, 41, 44))]))
    svg.circle(cx, cy, 66, (24, 27, 29))
    svg.circle(cx, cy, 62, None, AMBER, 3)
    svg.circle(cx, cy, 55, svg.vgradient([(0, (40, 52, 62)), (0.6, (14, 18, 22)),
                                          (1, (8, 10, 12))]))
    svg.circle(cx, cy, 34, None, (46, 60, 72), 2, opacity=0.8)
    svg.circle(cx, cy, 16, (4, 5, 6))
    svg.path(arc(cx, cy, 45, 292, 338), None, (255, 255, 255), 5, opacity=0.28)
    svg.circle(cx - 12, cy - 20, 5, (255, 255, 255), opacity=0.35)
    # tally light and name plate
    svg.circle(x0 + 24, y0 + 24, 7, (28, 32, 35), EDGE, 1.5)
    svg.circle(x0 + 24, y0 + 24, 4.5, AMBER)
    svg.text(x0 + w - 18, y0 + 32, "VellCam", 17, GLYPH, anchor="end")


@states("b_", 126, 30, {"active_camera": ("on", glyph_camera, "Camera"),
                        "nonactive_camera": ("off", glyph_camera, "Camera"),
                        "active_eptz": ("on", glyph_eptz, "ePTZ"),
                        "nonactive_eptz": ("off", glyph_eptz, "ePTZ"),
                        "active_settings": ("on", glyph_gear, "Settings"),
                        "nonactive_settings": ("off", glyph_gear, "Settings")})
def pane_tab(svg, spec):
    state, glyph, label = spec
    on = state == "on"
    top, bottom = ((84, 92, 97), (60, 67, 71)) if on else ((54, 60, 64), (42, 47, 51))
    d = "M0.5 29.5L0.5 6.5Q0.5 0.5 6.5 0.5L119.5 0.5Q125.5 0.5 125.5 6.5L125.5 29.5Z"
    svg.path(d, svg.vgradient([(0, top), (1, bottom)]), EDGE)
    c = GLYPH_HI if on else GLYPH_DIM
    glyph(svg, 16, 6, 18, c)
    svg.text(80, 19.5, label, 12.5, c)
    if on:
        svg.rect(3, 26, 120, 3, AMBER, 1)
    else:
        svg.line(6, 1.5, 120, 1.5, (78, 86, 91), 1, opacity=0.6)


def slot_key(w, h, r):
    def draw(svg, state):
        key(svg, 0, 0, w, h, r, state, LIGHT_FACES)
    return draw


LIGHT_STATES = {"_off": "off", "_on": "on", "_press": "press", "_disabled": "disabled"}
states("preset", 25, 21, LIGHT_STATES)(slot_key(25, 21, 4))
states("camera", 55, 36, LIGHT_STATES)(slot_key(55, 36, 5))


@states("preset_", 25, 25, {"eptz": glyph_eptz, "global": glyph_globe, "cam": glyph_camera})
def preset_type(svg, glyph):
    svg.frame(0, 0, 25, 25, 5, svg.vgradient([(0, (70, 78, 83)), (1, (52, 58, 62))]), EDGE)
    glyph(svg, 3.5, 3.5, 18, GLYPH_HI)


# --- zoom group ---------------------------------------------------------------------------

ZOOM_STATES = {"": "off", "_press": "on", "_hover": "press"}


def zoom_button(letter, outward, s):
    def draw(svg, state):
        c = s / 2.0
        face = "off" if state == "on" else state
        round_key(svg, c, c, c, face)
        ink = AMBER if state == "on" else GLYPH_HI if state == "press" else GLYPH
        if state == "on":
            svg.circle(c, c, c - 2.5, None, AMBER, s * 0.04)
        svg.text(c, c + s * 0.1, letter, s * 0.34, ink)
        # chevrons under the letter: apart for wide, together for tele
        y, a = c + s * 0.24, s * 0.06
        for side in (-1, 1):
            x = c + side * s * 0.16
            tip = side if outward else -side
            svg.path("M%g %gL%g %gL%g %g" % (x - tip * a, y - a, x + tip * a * 0.4, y,
                                             x - tip * a, y + a), None, ink, s * 0.035)
    return draw


for _size, _suffix in ((60, ""), (48, "_sm")):
    for _name, _letter, _out in (("zoom_wide_icon", "W", True), ("zoom_tele_icon", "T", False)):
        states(_name, _size, _size, {k + _suffix: v for k, v in ZOOM_STATES.items()})(
            zoom_button(_letter, _out, _size))


@picture("digital_ramp_icon", 35, 10)
def digital_ramp(svg):
    svg.polygon([(0.5, 9.5), (34.5, 9.5), (34.5, 0.5)],
                svg.hgradient([(0, (90, 90, 90)), (0.55, AMBER), (1, DIGITAL)]))


JOG_STATES = {"_off": False, "_on": True}


@states("zoom_arrow_icon", 24, 27, JOG_STATES)
def jog_centre(svg, on):
    round_key(svg, 12, 13.5, 11.5, "off")
    c = AMBER if on else GLYPH_DIM
    if on:
        svg.circle(12, 13.5, 10, None, AMBER, 1.2)
    triangle(svg, 8, 13.5, 5, "left", c)
    triangle(svg, 16, 13.5, 5, "right", c)


def jog_arrow(direction):
    def draw(svg, on):
        c = AMBER if on else (74, 82, 87)
        triangle(svg, 6.5, 8.5, 9, direction, c)
    return draw


states("zoom_arrow_left", 13, 17, JOG_STATES)(jog_arrow("left"))
states("zoom_arrow_right", 13, 17, JOG_STATES)(jog_arrow("right"))


# --- sliders ------------------------------------------------------------------------------

GROOVE_W = 441  # the panes' sliders are 441 wide; page images are anchored at either end
MINI_W = 264  # the widest of the Settings pane's small sliders


def slider_position(value, maximum, width=GROOVE_W, handle=47):
    """Where the handle's centre stands for a value, as the slider places it."""
    return handle / 2.0 + value * (width - handle) / float(maximum)


def track(svg, w, h, th, fill, edge):
    y = (h - th) / 2.0
    svg.frame(0, y, w, th, th / 2.0, fill, edge)
    return y


def groove(svg, w, h, th, state, boundary=None, beyond=None):
    """A slider groove: lit amber (on), dark (off) or flat (disabled); past the boundary the
    extended range (super zoom, digital zoom, added gain) shows in its own colour."""
    if state == "on":
        fill = svg.vgradient([(0, AMBER_DK), (0.45, AMBER), (1, AMBER_HI)])
        edge = AMBER_INK
    elif state == "off":
        fill = svg.vgradient([(0, WELL), (1, SLATE0)])
        edge = EDGE
    else:
        fill, edge = (44, 49, 52), (36, 40, 43)
    y = track(svg, w, h, th, fill, edge)
    if state != "disabled":
        svg.line(th / 2.0, y + th + 0.5, w - th / 2.0, y + th + 0.5, (92, 100, 105), 1,
                 opacity=0.35)
    if boundary is None:
        return
    clip = svg.clip_rect(boundary, 0, w - boundary, h)
    svg.clipped(clip)
    if state == "on":
        svg.frame(0, y, w, th, th / 2.0,
                  svg.vgradient([(0, mix(beyond, (0, 0, 0), 0.25)), (0.45, beyond),
                                 (1, mix(beyond, (255, 255, 255), 0.3))]), AMBER_INK)
    else:
        svg.frame(0, y, w, th, th / 2.0, None, mix(beyond, EDGE, 0.55))
        svg.rect(0, y + 1, w, th - 2, beyond, opacity=0.16)
    svg.end()
    svg.line(boundary, y - 2, boundary, y + th + 2, beyond, 1.2)


@states("slider_horiz", GROOVE_W, 17, {"_on_25": "on", "_off_25": "off",
                                      "_disabled_25": "disabled"})
def groove_plain(svg, state):
    groove(svg, GROOVE_W, 17, 9, state)


for _kind, _value, _max, _colour in (("zoomsuper", 16384, 22976, SUPER),
                                     ("zoomdig", 16384, 31424, DIGITAL),
                                     ("apertdig", 13, 28, DIGITAL)):
    states("slider_horiz_" + _kind, GROOVE_W, 17, {"_on_25": "on", "_off_25": "off"})(
        lambda svg, state, b=slider_position(_value, _max), c=_colour:
        groove(svg, GROOVE_W, 17, 9, state, round(b) + 0.5, c))


@states("slider_mini", MINI_W, 13, {"_on": "on", "_off": "off", "_disabled": "disabled"})
def groove_mini(svg, state):
    groove(svg, MINI_W, 13, 5, state)


@states("fader", 47, 35, {"_on_25": "off", "_on_press_25": "hover",
                          "_disabled_25": "disabled"})
def fader(svg, state):
    """The big handle; the slider writes its value in white or amber across the middle."""
    svg.ellipse(23.5, 33.5, 20, 1.5, (0, 0, 0), opacity=0.35)
    if state == "disabled":
        svg.frame(1, 1, 45, 32, 6, svg.vgradient([(0, (104, 108, 110)), (1, (88, 92, 94))]),
                  (50, 54, 56))
        return
    top, bottom = ((76, 84, 89), (44, 50, 54)) if state == "off" else ((92, 100, 105),
                                                                        (54, 61, 65))
    svg.frame(1, 1, 45, 32, 6, svg.vgradient([(0, top), (1, bottom)]),
              EDGE if state == "off" else AMBER_DK)
    svg.line(7, 2.5, 40, 2.5, (128, 136, 141), 1, opacity=0.6)
    for y0, y1 in ((4, 8), (26, 30)):
        svg.line(23.5, y0, 23.5, y1, AMBER, 2, cap="round")


@states("fader_mini", 12, 19, {"_on": "off", "_on_press": "hover", "_disabled": "disabled"})
def fader_mini(svg, state):
    face = {"off": (GLYPH, (128, 132, 134)), "hover": (AMBER_HI, AMBER),
            "disabled": ((80, 85, 88), (70, 75, 78))}[state]
    svg.frame(1, 1, 10, 17, 3, svg.vgradient([(0, face[0]), (1, face[1])]), EDGE)
    svg.line(6, 5, 6, 14, (40, 44, 46) if state != "disabled" else (56, 60, 63), 1.5)


# --- camera pane --------------------------------------------------------------------------

def row_icon(glyph, caption):
    def draw(svg):
        svg.circle(30, 25, 21.5, svg.vgradient([(0, SLATE1), (1, SLATE0)]), EDGE)
        glyph(svg, 16, 11, 28, GLYPH)
        svg.text(30, 57, caption, 9.5, GLYPH_DIM, spacing=0.5)
    return draw


picture("aperature_icon", 60, 60)(row_icon(glyph_iris, "IRIS"))
picture("gain_icon", 60, 60)(row_icon(glyph_gain, "GAIN"))
picture("focus_icon_off", 60, 60)(row_icon(glyph_focus, "FOCUS"))


@picture("shutter_speed_icon", 144, 24)
def shutter_speed(svg):
    glyph_stopwatch(svg, 24, 2, 20, GLYPH)
    svg.text(140, 17, "Shutter Speed", 12, GLYPH, anchor="end")


@picture("focus_infinity_icon", 21, 12)
def infinity(svg):
    d = "M10.5 6C8 2 3 1.6 2 6S8 10 10.5 6S19 2 19 6S13 10 10.5 6Z"
    svg.path(d, None, GLYPH_DIM, 1.6)


@states("auto", 65, 25, {"_off": False, "_on": True})
def auto(svg, on):
    switch(svg, 65, 25, on, "AUTO")


@states("switch_big", 65, 25, {"_off": False, "_on": True})
def switch_big(svg, on):
    switch(svg, 65, 25, on)


EXPOSURE_STATES = {"_off": "off", "_on": "on", "_press": "press"}


def exposure_key(letter):
    def draw(svg, state):
        key(svg, 0, 0, 29, 18, 4, state)
        svg.text(14.5, 13, letter, 11, GLYPH_INK[state])
    return draw


for _letter in "asmb":
    states("apert_" + _letter, 29, 18, EXPOSURE_STATES)(exposure_key(_letter.upper()))


# --- ePTZ pane: the nudge pad -------------------------------------------------------------
# The nine buttons overlap at their corners; each picture is opaque only on its own key so that
# a click in a shared corner reaches the key under the pointer.

NAV_STATES = {"": "off", "_press": "press", "_disabled": "disabled"}
NAV_SHAPES = {
    "top": (36, 30, [(1, 1), (35, 1), (26, 29), (10, 29)], "up", (18, 10.5)),
    "bottom": (36, 30, [(10, 1), (26, 1), (35, 29), (1, 29)], "down", (18, 19.5)),
    "left": (30, 36, [(1, 1), (29, 10), (29, 26), (1, 35)], "left", (10.5, 18)),
    "right": (30, 36, [(29, 1), (29, 35), (1, 26), (1, 10)], "right", (19.5, 18)),
}


def nav_ink(state):
    return {"off": GLYPH, "press": AMBER, "disabled": GLYPH_OFF}[state]


def nav_face(svg, state):
    top, bottom, edge, _ = DARK_FACES[state]
    return svg.vgradient([(0, top), (1, bottom)]), edge


for _name, (_w, _h, _pts, _dir, _tip) in NAV_SHAPES.items():
    def _draw(svg, state, pts=_pts, direction=_dir, tip=_tip):
        fill, edge = nav_face(svg, state)
        svg.polygon(pts, fill, edge, 1)
        triangle(svg, tip[0], tip[1], 8, direction, nav_ink(state))
    states("nav_" + _name, _w, _h, NAV_STATES)(_draw)

for _name, _corner in (("lefttop", (0, 0)), ("righttop", (1, 0)), ("leftbottom", (0, 1)),
                       ("rightbottom", (1, 1))):
    def _draw(svg, state, corner=_corner):
        fill, edge = nav_face(svg, state)
        svg.circle(6.5, 6.5, 6, fill, edge)
        ax, ay = (3.5 if corner[0] == 0 else 9.5), (3.5 if corner[1] == 0 else 9.5)
        bx, by = (7.5 if corner[0] == 0 else 5.5), (7.5 if corner[1] == 0 else 5.5)
        svg.polygon([(ax, ay), (bx, ay), (ax, by)], nav_ink(state), nav_ink(state), 0.8)
    states("nav_" + _name, 13, 13, NAV_STATES)(_draw)


@states("nav_center", 24, 24, NAV_STATES)
def nav_center(svg, state):
    fill, edge = nav_face(svg, state)
    svg.circle(12, 12, 11.5, fill, edge)
    c = nav_ink(state)
    svg.circle(12, 12, 5, None, c, 1.5)
    svg.circle(12, 12, 1.6, c)


# --- Settings pane ------------------------------------------------------------------------

WB_STATES = {"_off": GLYPH_DIM, "_on": AMBER, "_press": GLYPH_HI}


def wb_text(label, w, h, size):
    def draw(svg, c):
        svg.text(w / 2.0, h / 2.0 + size * 0.36, label, size, c)
    return draw


states("wb_awb", 28, 11, WB_STATES)(wb_text("AWB", 28, 11, 9.5))


@states("wb_shade", 22, 15, WB_STATES)
def wb_shade(svg, c):
    svg.text(11, 9, "ATW", 8, c)
    svg.path("M3 12.5Q7 10 11 12.5T19 12.5", None, c, 1.2)


@states("wb_daylight", 16, 16, WB_STATES)
def wb_daylight(svg, c):
    glyph_sun(svg, 0, 0, 16, c)


@states("wb_indoor", 16, 14, WB_STATES)
def wb_indoor(svg, c):
    glyph_bulb(svg, 2, 0, 12, 14, c)


@states("wb_sodium", 15, 14, WB_STATES)
def wb_sodium(svg, c):
    glyph_sodium(svg, 0.5, 0, 14, 14, c)


@states("wb_custom", 16, 14, WB_STATES)
def wb_custom(svg, c):
    """One push: a white card being pressed."""
    svg.frame(1, 4, 14, 9.5, 1.5, None, c, 1.3)
    triangle(svg, 8, 3, 5, "down", c)
    svg.line(5, 9, 11, 9, c, 1.3)


@states("wb_m", 13, 13, WB_STATES)
def wb_m(svg, c):
    svg.frame(0, 0, 13, 13, 2.5, None, c, 1.2)
    svg.text(6.5, 10, "M", 8.5, c)


@picture("wb_icon", 52, 37)
def wb_icon(svg):
    svg.text(26, 17, "WB", 16, GLYPH)
    svg.rect(6, 23, 40, 6, svg.hgradient([(0, AMBER_DK), (0.5, (200, 200, 196)),
                                          (1, (110, 160, 205))]), 2, EDGE, 1)
    for i in range(5):
        svg.line(8 + i * 9, 31, 8 + i * 9, 34, GLYPH_DIM, 1)


def small_key(w, h, label, size):
    def draw(svg, state):
        key(svg, 0, 0, w, h, 3, state)
        if label:
            svg.text(w / 2.0, h / 2.0 + size * 0.36, label, size, GLYPH_INK[state],
                     spacing=0.3)
    return draw


KEY_STATES = {"_off": "off", "_press": "press", "_disabled": "disabled"}
states("wb_set", 27, 15, KEY_STATES)(small_key(27, 15, "SET", 7.5))
states("wb_reset", 51, 24, KEY_STATES)(small_key(51, 24, "RESET", 9))
states("custom", 27, 15, KEY_STATES)(small_key(27, 15, None, 0))


def spot_title(glyph, label):
    def draw(svg):
        glyph(svg, 1, 6, 19, GLYPH)
        svg.text(26, 20, label, 13, GLYPH, anchor="start")
    return draw


def glyph_meter(svg, x, y, s, c):
    """Spot metering: a ring with a dot in a frame."""
    svg.frame(x, y + s * 0.1, s, s * 0.8, s * 0.1, None, c, s * 0.08)
    svg.circle(x + s / 2.0, y + s / 2.0, s * 0.2, None, c, s * 0.08)
    svg.circle(x + s / 2.0, y + s / 2.0, s * 0.06, c)


picture("spot_focus_icon", 224, 31)(spot_title(glyph_focus, "Spot Focus"))
picture("spot_ae_icon", 224, 31)(spot_title(glyph_meter, "Spot AE"))


@states("spot_focus_icon", 64, 45, {"_on": True, "_off": False})
def spot_region(svg, on):
    """Drawn scaled into the spot region of the small frame editors (960 by 675 of 3840 by 2160)."""
    c = AMBER if on else GLYPH_OFF
    if on:
        svg.rect(0, 0, 64, 45, AMBER, opacity=0.14)
    a, w = 12, 2
    for x, y, sx, sy in ((1, 1, 1, 1), (63, 1, -1, 1), (1, 44, 1, -1), (63, 44, -1, -1)):
        svg.path("M%g %gL%g %gL%g %g" % (x, y + sy * a, x, y, x + sx * a, y), None, c, w,
                 cap="square", join="miter")
    svg.circle(32, 22.5, 7, None, c, 1.8)
    svg.line(32, 12, 32, 17, c, 1.5)
    svg.line(32, 28, 32, 33, c, 1.5)
    svg.line(21.5, 22.5, 26.5, 22.5, c, 1.5)
    svg.line(37.5, 22.5, 42.5, 22.5, c, 1.5)


@picture("spot_gamma_detail", 152, 22)
def gamma_detail(svg):
    svg.frame(1, 2, 18, 18, 2, None, GLYPH, 1.2)
    svg.path("M3.5 17.5C8 17 9 5 16.5 4.5", None, GLYPH, 1.4)
    svg.text(148, 16, "Gamma Detail", 12, GLYPH, anchor="end")

