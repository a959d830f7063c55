"""The shared slate style's pictures (resource prefix /kezapp/media/slate), named by the style
sheet: backgrounds, button faces, check boxes, radio buttons, handles and small arrows."""

import random

from look import DARK_FACES, key, triangle
from svg import (AMBER, AMBER_DK, AMBER_HI, AMBER_INK, GLYPH, GLYPH_DIM, GLYPH_HI, GLYPH_OFF,
                 SLATE0, WELL, Catalogue, mix)

catalogue = Catalogue()
picture = catalogue.picture
states = catalogue.states


@picture("background", 64, 64)
def background(svg):
    """Almost flat slate with a faint grain; each pixel is independent, so the tile repeats
    without seams. A fixed seed keeps the picture the same on every build."""
    light, dark = (50, 57, 60), (44, 50, 54)
    svg.rect(0, 0, 64, 64, mix(light, dark, 0.4), crisp=True)
    rnd = random.Random(5760)
    for y in range(64):
        x = 0
        while x < 64:
            run = rnd.randint(1, 4)
            level = rnd.choice((0.0, 0.2, 0.6, 0.8, 1.0, 0.4, 0.4, 0.4))
            if level != 0.4:
                svg.rect(x, y, min(run, 64 - x), 1, mix(light, dark, level), crisp=True)
            x += run


BUTTON_STATES = {"": "off", "-hover": "hover", "-pressed": "press", "-disabled": "disabled"}


@states("button", 32, 24, BUTTON_STATES)
def button(svg, state):
    # corners stay within the 4-pixel slices of the border image
    key(svg, 0, 0, 32, 24, 4, state)


@states("checkmark", 10, 10, {"": GLYPH_HI, "-disabled": GLYPH_OFF})
def checkmark(svg, c):
    svg.path("M1.5 5.5L4 8L8.5 2", None, c, 1.8)


@picture("combobox-icon", 9, 6)
def combobox_icon(svg):
    svg.polygon([(0.5, 0.5), (8.5, 0.5), (4.5, 5.5)], GLYPH, GLYPH, 0.5)


TOGGLE_STATES = {"unchecked": ("off", False), "unchecked-hover": ("hover", False),
                 "unchecked-pressed": ("press", False),
                 "unchecked-disabled": ("disabled", False), "checked": ("off", True),
                 "checked-hover": ("hover", True), "checked-pressed": ("press", True),
                 "checked-disabled": ("disabled", True)}


def toggle_colours(state, checked):
    """(fill gradient top, bottom, outline, mark) of a check box or radio button."""
    if state == "disabled":
        return (46, 52, 55), (44, 50, 53), (36, 40, 43), GLYPH_OFF
    if checked:
        top, bottom = {"off": (AMBER_HI, AMBER), "hover": ((248, 220, 90), AMBER_HI),
                       "press": (AMBER, AMBER_DK)}[state]
        return top, bottom, AMBER_INK, (40, 30, 5)
    # a light rim keeps the dark well visible on dark group boxes as well as on the slate
    edge = {"off": (86, 94, 99), "hover": (150, 158, 163), "press": (66, 73, 77)}[state]
    top, bottom = {"off": (WELL, SLATE0), "hover": ((30, 34, 37), (44, 50, 54)),
                   "press": ((16, 18, 20), (24, 27, 29))}[state]
    return top, bottom, edge, None


@states("checkbox-", 16, 16, TOGGLE_STATES)
def checkbox(svg, spec):
    top, bottom, edge, mark = toggle_colours(*spec)
    svg.frame(1, 1, 14, 14, 3, svg.vgradient([(0, top), (1, bottom)]), edge)
    if spec[1]:
        svg.path("M4.5 8.2L7 10.7L11.5 5.3", None, mark, 2)


@states("radio-", 16, 16, TOGGLE_STATES)
def radio(svg, spec):
    top, bottom, edge, mark = toggle_colours(*spec)
    if spec[1]:
        svg.circle(8, 8, 6.5, svg.vgradient([(0, (24, 27, 29)), (1, (40, 45, 48))]), edge)
        svg.circle(8, 8, 3.6, svg.vgradient([(0, top), (1, bottom)]) if spec[0] != "disabled"
                   else mark)
    else:
        svg.circle(8, 8, 6.5, svg.vgradient([(0, top), (1, bottom)]), edge)


@states("slider-handle", 14, 14, BUTTON_STATES)
def slider_handle(svg, state):
    top, bottom, edge, _ = DARK_FACES[state]
    if state == "hover":
        top, bottom = GLYPH_HI, GLYPH
    elif state == "off":
        top, bottom = GLYPH, (128, 132, 134)
    svg.circle(7, 7, 6.5, svg.vgradient([(0, top), (1, bottom)]), edge)
    if state == "press":
        svg.circle(7, 7, 2.2, AMBER)


def grip(svg, x, y, vertical, count, c=GLYPH_DIM):
    for i in range(count):
        if vertical:
            svg.rect(x, y + i * 4, 2, 2, c, crisp=True)
        else:
            svg.rect(x + i * 4, y, 2, 2, c, crisp=True)


@picture("splitter-handle-horizontal", 5, 20)
def splitter_horizontal(svg):
    grip(svg, 1.5, 3, True, 4)


@picture("splitter-handle-vertical", 20, 5)
def splitter_vertical(svg):
    grip(svg, 3, 1.5, False, 4)


@picture("toolbar-handle", 6, 16)
def toolbar_handle(svg):
    for x in (0, 4):
        grip(svg, x, 1 + (x // 2), True, 4 if x == 0 else 3, GLYPH_DIM)


SPIN_STATES = {"": GLYPH, "-disabled": GLYPH_OFF}


@states("spin-up", 7, 4, SPIN_STATES)
def spin_up(svg, c):
    svg.polygon([(0, 4), (7, 4), (3.5, 0.3)], c)


@states("spin-down", 7, 4, SPIN_STATES)
def spin_down(svg, c):
    svg.polygon([(0, 0), (7, 0), (3.5, 3.7)], c)


@picture("branch-closed", 9, 9)
def branch_closed(svg):
    triangle(svg, 4.5, 4.5, 6, "right", GLYPH_DIM)


@picture("branch-open", 9, 9)
def branch_open(svg):
    triangle(svg, 4.5, 4.5, 6, "down", GLYPH)

