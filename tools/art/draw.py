#!/usr/bin/env python3
"""Draws Tessmark's pictures: writes resources/art/*.svg and resources/art.qrc.

The SVG files are generated so that the whole set shares one palette, one icon grid, one
stroke width and one way of drawing the button states; edit this script, not the SVG files,
and run it again:

    tools/art/draw.py            # rewrites resources/art/ and resources/art.qrc

The button glyphs carry no words: the windows draw each caption under its icon in the
interface language. QtSvg renders SVG Tiny 1.2: plain shapes, paths, linear gradients and
opacity only -- no filters, masks or CSS.

Sizes are the ones the windows draw at (see src/ui/Artwork.h); every picture is drawn on a
pixel grid of exactly that size.
"""

from __future__ import annotations

import math
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "resources" / "art"
QRC = ROOT / "resources" / "art.qrc"

# ---------------------------------------------------------------------------------------------
# Palette. The first five are the window's own colours; the rest are derived from them.

WINDOW = "#1559A4"      # window and list background
SELECTED = "#316DB2"    # selected list row
GRID = "#3766A2"        # list grid lines
LIST_TEXT = "#88AAD6"   # list text
WHITE = "#FFFFFF"

RAIL = "#0F4888"        # the button column, a shade darker than the window
RAIL_HI = "#1B5A9F"     # top edge of a raised tile
RAIL_LO = "#0A3A6F"     # divider under every tile
PANEL = "#104C8F"       # sunken panels: cover frame, web panel
NAVY = "#0B3566"        # marks drawn on light accents
AMBER = "#F5B841"       # accent: additions, ratings, the subtitle line of the logo
CORAL = "#EE7B68"       # accent: removals
GREEN = "#3DBA6B"       # downloaded
RED = "#E0513F"         # missing

# One look per button state. Every glyph is an opaque tile, so a button looks the same
# whatever is painted under it; the tiles stack into the window's left column.
STATES = {
    "up": dict(top=RAIL, bottom=RAIL, edge_hi=RAIL_HI, icon="#E9F1FB",
               add=AMBER, remove=CORAL, mark=NAVY, bar=None, dy=0, inset=False),
    "over": dict(top="#3A7CC4", bottom="#2A67AD", edge_hi="#5592D6", icon=WHITE,
                 add="#FFC95E", remove="#FF8D7A", mark=NAVY, bar=AMBER, dy=0, inset=False),
    "down": dict(top="#09345F", bottom="#0D3F78", edge_hi="#062747", icon="#D2E2F5",
                 add="#E9AB36", remove="#E0705E", mark=NAVY, bar=AMBER, dy=1,
                 inset=True),
    "disabled": dict(top=RAIL, bottom=RAIL, edge_hi=RAIL_HI, icon="#4A70A2",
                     add="#52739C", remove="#52739C", mark=RAIL, bar=None, dy=0, inset=False),
}

STROKE = 2.0  # every outline icon; the small upper glyphs use the same weight


# ---------------------------------------------------------------------------------------------
# SVG helpers.

def svg(width: int, height: int, body: str, defs: str = "") -> str:
    defs_block = f"<defs>{defs}</defs>\n" if defs else ""
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
            f"{defs_block}{body}\n</svg>\n")


def vgradient(ident: str, y1: float, y2: float, stops: list[tuple[float, str]],
              opacity: list[float] | None = None) -> str:
    parts = []
    for i, (offset, colour) in enumerate(stops):
        op = f' stop-opacity="{opacity[i]}"' if opacity else ""
        parts.append(f'<stop offset="{offset}" stop-color="{colour}"{op}/>')
    return (f'<linearGradient id="{ident}" gradientUnits="userSpaceOnUse" x1="0" y1="{y1}" '
            f'x2="0" y2="{y2}">{"".join(parts)}</linearGradient>')


def stroked(d: str, colour: str, width: float = STROKE) -> str:
    return (f'<path fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" '
            f'stroke-linejoin="round" d="{d}"/>')


def filled(d: str, colour: str) -> str:
    return f'<path fill="{colour}" d="{d}"/>'


def star(cx: float, cy: float, outer: float, inner: float) -> str:
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
    return "M" + " L".join(points) + "Z"


def gear(cx: float, cy: float, outer: float, root: float, teeth: int) -> str:
    """A gear outline with flat-topped teeth."""
    points = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = -math.pi / 2 + i * step
        for da, r in ((-0.30, root), (-0.17, outer), (0.17, outer), (0.30, root)):
            points.append((cx + r * math.cos(a + da * step * 1.45),
                           cy + r * math.sin(a + da * step * 1.45)))
    return "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in points) + "Z"


# ---------------------------------------------------------------------------------------------
# Button tiles.

def tile(width: int, height: int, look: dict) -> tuple[str, str]:
    """Returns (defs, body) of a button tile in one state."""
    defs = vgradient("tile", 0, height, [(0, look["top"]), (1, look["bottom"])])
    body = [f'<rect width="{width}" height="{height}" fill="url(#tile)"/>',
            f'<rect width="{width}" height="1" fill="{look["edge_hi"]}"/>']
    if look["inset"]:
        # pressed: a soft shadow under the top edge
        defs += vgradient("inset", 1, 5, [(0, "#000000"), (1, "#000000")], [0.32, 0])
        body.append(f'<rect y="1" width="{width}" height="4" fill="url(#inset)"/>')
    if look["bar"]:
        body.append(f'<rect width="3" height="{height - 1}" fill="{look["bar"]}"/>')
    body.append(f'<rect y="{height - 1}" width="{width}" height="1" fill="{RAIL_LO}"/>')
    return defs, "\n".join(body)


def badge(cx: float, cy: float, kind: str, look: dict, radius: float = 4.6) -> str:
    """A round accent mark at an icon's lower right: '+' adds, '-' removes.

    The ring in the tile's own gradient cuts the badge out of the icon beneath it.
    """
    fill = look["add"] if kind == "+" else look["remove"]
    parts = [f'<circle cx="{cx}" cy="{cy}" r="{radius + 1.2}" fill="url(#ring)"/>',
             f'<circle cx="{cx}" cy="{cy}" r="{radius}" fill="{fill}"/>']
    arm = radius * 0.5
    d = f"M{cx - arm:.2f} {cy}H{cx + arm:.2f}"
    if kind == "+":
        d += f"M{cx} {cy - arm:.2f}V{cy + arm:.2f}"
    parts.append(stroked(d, look["mark"], 1.6))
    return "\n".join(parts)


# Upper column glyphs: 50 x 34, an 18 px icon with room for a one-line caption below it.
# Lower column and popup glyphs: 50 x 50, a 24 px icon with room for a caption below it.

def icon_movie(c: dict) -> str:  # 18 grid: a movie file
    return "\n".join([
        stroked("M4 1.5H10.5L14.5 5.5V15A1.5 1.5 0 0 1 13 16.5H4A1.5 1.5 0 0 1 2.5 15V3"
                "A1.5 1.5 0 0 1 4 1.5Z", c["icon"]),
        stroked("M10.5 1.5V5.5H14.5", c["icon"], 1.6),
        filled("M6.6 7.6L11 10.2L6.6 12.8Z", c["icon"]),
        badge(14.5, 14.5, "+", c),
    ])


def icon_folder(c: dict) -> str:  # 18 grid: a folder
    return "\n".join([
        stroked("M1.5 4A1.5 1.5 0 0 1 3 2.5H6.5L8.5 4.5H15A1.5 1.5 0 0 1 16.5 6V14"
                "A1.5 1.5 0 0 1 15 15.5H3A1.5 1.5 0 0 1 1.5 14Z", c["icon"]),
        stroked("M1.5 7.5H16.5", c["icon"], 1.6),
        badge(14.5, 14.5, "+", c),
    ])


def icon_remove_ticked(c: dict) -> str:  # 18 grid: a ticked box
    return "\n".join([
        stroked("M4 1.5H12A2.5 2.5 0 0 1 14.5 4V12A2.5 2.5 0 0 1 12 14.5H4A2.5 2.5 0 0 1 1.5 12V4"
                "A2.5 2.5 0 0 1 4 1.5Z", c["icon"]),
        stroked("M4.8 8.2L7 10.4L11.2 5.8", c["icon"]),
        badge(14.5, 14.5, "-", c),
    ])


def icon_remove_done(c: dict) -> str:  # 18 grid: a downloaded mark
    return "\n".join([
        f'<circle cx="8" cy="8" r="6.5" fill="none" stroke="{c["icon"]}" stroke-width="{STROKE}"/>',
        stroked("M4.9 8.2L7 10.3L11.1 5.9", c["icon"]),
        badge(14.5, 14.5, "-", c),
    ])


def icon_search(c: dict) -> str:  # 18 grid: a lens over two subtitle lines
    return "\n".join([
        f'<circle cx="7.5" cy="7.5" r="5.8" fill="none" stroke="{c["icon"]}" '
        f'stroke-width="{STROKE}"/>',
        stroked("M11.8 11.8L16 16", c["icon"], 2.6),
        stroked("M5 6.4H10M5.8 9H9.2", c["icon"], 1.4),
    ])


def icon_imdb(c: dict) -> str:  # 24 grid: a clapperboard
    return "\n".join([
        stroked("M3 10.5H21V19A2 2 0 0 1 19 21H5A2 2 0 0 1 3 19Z", c["icon"]),
        f'<g transform="rotate(-12 3 10.5)">'
        + stroked("M3 10.5V7A1.5 1.5 0 0 1 4.5 5.5H19.5A1.5 1.5 0 0 1 21 7V10.5Z", c["icon"])
        + stroked("M8.5 5.8L6.6 10.2M13.5 5.8L11.6 10.2M18.5 5.8L16.6 10.2", c["icon"], 1.6)
        + "</g>",
        stroked("M7 15.5H13", c["icon"], 1.6),
    ])


def icon_play(c: dict) -> str:  # 24 grid: play
    return "\n".join([
        f'<circle cx="12" cy="12" r="10" fill="none" stroke="{c["icon"]}" '
        f'stroke-width="{STROKE}"/>',
        f'<path fill="{c["icon"]}" stroke="{c["icon"]}" stroke-width="1.4" '
        f'stroke-linejoin="round" d="M9.8 7.6L16.4 12L9.8 16.4Z"/>',
    ])


def icon_rate(c: dict) -> str:  # 24 grid: a speech bubble holding a star
    return "\n".join([
        stroked("M5 3H19A3 3 0 0 1 22 6V14A3 3 0 0 1 19 17H11L6 21V17H5A3 3 0 0 1 2 14V6"
                "A3 3 0 0 1 5 3Z", c["icon"]),
        f'<path fill="{c["add"]}" stroke="{c["add"]}" stroke-width="0.8" '
        f'stroke-linejoin="round" d="{star(12, 10.2, 5.0, 2.1)}"/>',
    ])


def icon_upload(c: dict) -> str:  # 24 grid: up into the service
    return "\n".join([
        stroked("M12 15.5V3.5M7 8.5L12 3.5L17 8.5", c["icon"]),
        stroked("M3 14.5V19A2 2 0 0 0 5 21H19A2 2 0 0 0 21 19V14.5", c["icon"]),
    ])


def icon_settings(c: dict) -> str:  # 24 grid: a gear
    return "\n".join([
        f'<path fill="none" stroke="{c["icon"]}" stroke-width="{STROKE}" '
        f'stroke-linejoin="round" d="{gear(12, 12, 10.2, 7.6, 8)}"/>',
        f'<circle cx="12" cy="12" r="3.2" fill="none" stroke="{c["icon"]}" '
        f'stroke-width="{STROKE}"/>',
    ])


def icon_list(c: dict) -> str:  # 24 grid: the list window
    dots = "".join(f'<circle cx="4.5" cy="{y}" r="1.6" fill="{c["icon"]}"/>' for y in (6, 12, 18))
    return dots + stroked("M9 6H20.5M9 12H20.5M9 18H20.5", c["icon"])


UPPER = dict(width=50, height=34, icon=18, icon_x=16, icon_y=3)
LOWER = dict(width=50, height=50, icon=24, icon_x=13, icon_y=7)

BUTTONS = [
    # stem, geometry, icon, can be disabled
    ("btnLoadMovie", UPPER, icon_movie, False),
    ("btnLoadDir", UPPER, icon_folder, False),
    ("BtnRemoveSelected", UPPER, icon_remove_ticked, True),
    ("btnRemoveDownloaded", UPPER, icon_remove_done, True),
    ("btnCheckAll", UPPER, icon_search, True),
    ("btnIMDB", LOWER, icon_imdb, True),
    ("btnPlay", LOWER, icon_play, True),
    ("BtnAddComment", LOWER, icon_rate, True),
    ("btnSubSend", LOWER, icon_upload, True),
    ("btnSetup", LOWER, icon_settings, False),
    ("notifi_btnIMDb", LOWER, icon_imdb, True),
    ("notifi_btnPlay", LOWER, icon_play, False),
    ("notifi_btnShowList", LOWER, icon_list, False),
]


def button(geometry: dict, icon, state: str) -> str:
    look = STATES[state]
    w, h = geometry["width"], geometry["height"]
    defs, body = tile(w, h, look)
    dy = look["dy"]
    # the tile's gradient again, in the icon's coordinates, for the badge's cut-out ring
    shift = geometry["icon_y"] + dy
    defs += vgradient("ring", -shift, h - shift, [(0, look["top"]), (1, look["bottom"])])
    content = (f'<g transform="translate({geometry["icon_x"]} {geometry["icon_y"] + dy})">\n'
               f"{icon(look)}\n</g>")
    return svg(w, h, body + "\n" + content, defs)


# ---------------------------------------------------------------------------------------------
# State icons of the list, 16 x 16, drawn on the list colour or the selected-row colour.

def state_icon(fill: str, shade: str, mark: str) -> str:
    defs = vgradient("disc", 1, 15, [(0, fill), (1, shade)])
    body = ('<circle cx="8" cy="8" r="7.5" fill="#06264A" fill-opacity="0.35"/>\n'
            '<circle cx="8" cy="8" r="6.8" fill="url(#disc)"/>\n' + mark)
    return svg(16, 16, body, defs)


def state_icons() -> dict[str, str]:
    return {
        # the movie file is gone
        "ImageSBrak": state_icon("#EE6B58", RED, stroked("M8 4.4V8.6", WHITE, 2.0)
                                 + f'<circle cx="8" cy="11.4" r="1.2" fill="{WHITE}"/>'),
        # added, not searched yet
        "ImageSNew": state_icon(WHITE, "#D3E2F4", filled(star(8, 8, 4.6, 1.9), WINDOW)),
        # waiting for its search
        "ImageSSearch": state_icon("#FFCB5C", "#EEA92E",
                                   f'<circle cx="7.2" cy="7.2" r="2.6" fill="none" '
                                   f'stroke="{NAVY}" stroke-width="1.6"/>'
                                   + stroked("M9.2 9.2L11.3 11.3", NAVY, 1.9)),
        # subtitle downloaded
        "ImageSOK2": state_icon("#52CC7E", "#2FA65B", stroked("M4.9 8.3L7.1 10.5L11.2 6", WHITE,
                                                              1.9)),
    }


# ---------------------------------------------------------------------------------------------
# The program's mark: a screen with a subtitle line and a download badge.

def logo_body() -> tuple[str, str]:
    """The application icon on a 256 grid. Returns (defs, body)."""
    defs = (vgradient("face", 8, 248, [(0, "#3A8BE0"), (1, "#1559A4")])
            + vgradient("screen", 48, 180, [(0, "#0E3D74"), (1, "#082A52")]))
    body = "\n".join([
        '<rect x="8" y="8" width="240" height="240" rx="56" fill="url(#face)"/>',
        '<rect x="8.5" y="8.5" width="239" height="239" rx="55.5" fill="none" stroke="#0B3566" '
        'stroke-opacity="0.5"/>',
        f'<rect x="32" y="48" width="192" height="132" rx="18" fill="url(#screen)" '
        f'stroke="{WHITE}" stroke-width="10"/>',
        f'<rect x="64" y="110" width="128" height="17" rx="8.5" fill="{AMBER}"/>',
        f'<rect x="90" y="138" width="76" height="14" rx="7" fill="{WHITE}" fill-opacity="0.8"/>',
        '<circle cx="196" cy="196" r="48" fill="url(#face)"/>',
        f'<circle cx="196" cy="196" r="38" fill="{WHITE}"/>',
        stroked("M196 174V216M178 199L196 217L214 199", WINDOW, 12),
    ])
    return defs, body


def application_icon() -> str:
    defs, body = logo_body()
    return svg(256, 256, body, defs)


def tray_icon() -> str:
    """The notification-area icon: the screen and its subtitle line, redrawn heavier for 16
    to 24 pixels, without the download mark."""
    defs = (vgradient("face", 0, 24, [(0, "#3A8BE0"), (1, "#1559A4")])
            + vgradient("screen", 4, 19, [(0, "#0E3D74"), (1, "#082A52")]))
    body = "\n".join([
        '<rect x="0.5" y="0.5" width="23" height="23" rx="5.5" fill="url(#face)" '
        'stroke="#0B3566" stroke-opacity="0.7"/>',
        f'<rect x="3.5" y="4.5" width="17" height="14" rx="2" fill="url(#screen)" '
        f'stroke="{WHITE}" stroke-width="1.8"/>',
        f'<rect x="6.5" y="11.5" width="11" height="3" rx="1.5" fill="{AMBER}"/>',
    ])
    return svg(24, 24, body, defs)


def link_image() -> str:
    """The settings dialog's link to the service's site: a globe on a small blue plate.

    Drawn as a plate of its own so that it reads on any dialog colour."""
    defs = vgradient("plate", 0, 21, [(0, "#3A8BE0"), (1, "#1559A4")])
    body = "\n".join([
        '<rect x="0.5" y="0.5" width="25" height="20" rx="4" fill="url(#plate)" '
        'stroke="#0B3566" stroke-opacity="0.7"/>',
        '<rect x="1.5" y="1.5" width="23" height="1" rx="0.5" fill="#FFFFFF" fill-opacity="0.25"/>',
        f'<circle cx="13" cy="10.5" r="6.6" fill="none" stroke="{WHITE}" stroke-width="1.5"/>',
        f'<ellipse cx="13" cy="10.5" rx="2.9" ry="6.6" fill="none" stroke="{WHITE}" '
        f'stroke-width="1.3"/>',
        stroked("M6.8 8.3H19.2M6.8 12.7H19.2", WHITE, 1.3),
    ])
    return svg(26, 21, body, defs)


# ---------------------------------------------------------------------------------------------
# Backgrounds.

def rail(height: int, tiles: list[tuple[int, int]]) -> str:
    """The button column behind the glyphs, with the same dividers as the tiles."""
    parts = [f'<rect width="50" height="{height}" fill="{RAIL}"/>']
    for top, h in tiles:
        parts.append(f'<rect y="{top}" width="50" height="1" fill="{RAIL_HI}"/>')
        parts.append(f'<rect y="{top + h - 1}" width="50" height="1" fill="{RAIL_LO}"/>')
    parts.append(f'<rect x="50" width="1" height="{height}" fill="{RAIL_LO}" fill-opacity="0.6"/>')
    return "\n".join(parts)


def cover_well(x: int, y: int, w: int, h: int) -> str:
    """Where a cover picture goes: a sunken frame with a faint film mark, seen when there is
    no cover."""
    cx, cy = x + w / 2, y + h / 2
    return "\n".join([
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{PANEL}"/>',
        f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" fill="none" '
        f'stroke="{GRID}"/>',
        f'<g transform="translate({cx - 18} {cy - 18}) scale(1.5)" opacity="0.5">'
        + stroked("M3 10.5H21V19A2 2 0 0 1 19 21H5A2 2 0 0 1 3 19Z", GRID)
        + '<g transform="rotate(-12 3 10.5)">'
        + stroked("M3 10.5V7A1.5 1.5 0 0 1 4.5 5.5H19.5A1.5 1.5 0 0 1 21 7V10.5Z", GRID)
        + "</g></g>",
    ])


def detail_rules(x1: int, x2: int, tops: list[int], row: int) -> str:
    """Hairlines under the rows of a detail panel."""
    return "\n".join(f'<rect x="{x1}" y="{t + row}" width="{x2 - x1}" height="1" fill="{GRID}" '
                     f'fill-opacity="0.55"/>' for t in tops[:-1])


def main_upper_background() -> str:
    """ImageBgn, 750 x 170: the button column and the bar of column titles over the list."""
    defs = vgradient("head", 0, 28, [(0, "#2169B8"), (1, "#185DA9")])
    body = [f'<rect width="750" height="170" fill="{WINDOW}"/>',
            rail(170, [(i * 34, 34) for i in range(5)]),
            '<rect x="51" width="699" height="28" fill="url(#head)"/>',
            '<rect x="51" width="699" height="1" fill="#3479C6"/>',
            f'<rect x="51" y="27" width="699" height="1" fill="{GRID}"/>']
    # the list's column edges (check box 21, name 497, size 61, date 77, state 25)
    for x in (71, 568, 629, 706, 731):
        body.append(f'<rect x="{x}" y="6" width="1" height="16" fill="{GRID}"/>')
    return svg(750, 170, "\n".join(body), defs)


def main_lower_background() -> str:
    """Image3, 750 x 250: the button column, the detail panel and the web panel."""
    defs = vgradient("band", 0, 48, [(0, "#1D63B1"), (1, WINDOW)])
    tops = [65, 90, 115, 141, 166, 191, 216]
    body = [f'<rect width="750" height="250" fill="{WINDOW}"/>',
            rail(250, [(i * 50, 50) for i in range(5)]),
            '<rect x="51" width="399" height="48" fill="url(#band)"/>',
            f'<rect x="51" width="699" height="1" fill="{GRID}"/>',
            f'<rect x="60" y="42" width="380" height="1" fill="{GRID}"/>',
            cover_well(50, 50, 137, 200),
            detail_rules(200, 440, tops, 21),
            f'<rect x="450" y="1" width="300" height="249" fill="{PANEL}"/>',
            f'<rect x="450" y="1" width="1" height="249" fill="{GRID}"/>']
    return svg(750, 250, "\n".join(body), defs)


def popup_background() -> str:
    """notifi_Image1, 470 x 248: the popup's button column, cover, details and web strip."""
    defs = vgradient("face", 0, 187, [(0, "#1C63B1"), (1, "#13549C")])
    tops = [48, 67, 85, 104, 122, 141, 159]
    body = [f'<rect width="470" height="248" fill="url(#face)"/>',
            rail(187, [(0, 19)] + [(19 + i * 50, 50) for i in range(3)] + [(169, 18)]),
            cover_well(50, 0, 127, 186),
            f'<rect x="182" y="35" width="280" height="1" fill="{GRID}"/>',
            f'<rect x="182" y="36" width="280" height="1" fill="#2A6DB8"/>',
            detail_rules(194, 462, tops, 17),
            f'<rect y="186" width="470" height="62" fill="{PANEL}"/>',
            f'<rect y="186" width="470" height="1" fill="{GRID}"/>']
    return svg(470, 248, "\n".join(body), defs)


# ---------------------------------------------------------------------------------------------

def pictures() -> dict[str, str]:
    out: dict[str, str] = {
        "ImageBgn": main_upper_background(),
        "Image3": main_lower_background(),
        "notifi_Image1": popup_background(),
        "TrayIcon": tray_icon(),
        "btnUrl": link_image(),
        "tessmark": application_icon(),
    }
    out.update(state_icons())
    for stem, geometry, icon, can_disable in BUTTONS:
        for state in ("up", "over", "down") + (("disabled",) if can_disable else ()):
            out[f"{stem}-{state}"] = button(geometry, icon, state)
    return out


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    made = pictures()
    for old in OUT.glob("*.svg"):
        if old.stem not in made:
            old.unlink()
    for name, text in made.items():
        (OUT / f"{name}.svg").write_text(text, encoding="utf-8")
    lines = ['<!DOCTYPE RCC>', '<!-- Written by tools/art/draw.py -->', '<RCC version="1.0">',
             '<qresource prefix="/art">']
    lines += [f'  <file alias="{n}.svg">art/{n}.svg</file>' for n in sorted(made)]
    lines += ['</qresource>', '</RCC>', '']
    QRC.write_text("\n".join(lines), encoding="utf-8")
    print(f"draw.py: {len(made)} pictures in {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
