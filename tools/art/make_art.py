#!/usr/bin/env python3
"""Writes every SVG picture of the game under content/ (see content/ART.md).

Run it by hand after changing a drawing:  python3 tools/art/make_art.py [content-dir]
The output is deterministic (seeded star fields), so an unchanged script rewrites the same
files. The SVG subset is the one the picture layer rasterises: paths, basic shapes, groups with
transforms, linear and radial gradients, opacity. No text, filters, masks, clip paths or <use>.
"""

import math
import os
import random
import sys

# The palette of content/ART.md.
INK = "#0A0E26"
NIGHT900 = "#0B1030"
NIGHT700 = "#17205A"
NIGHT500 = "#26348A"
NIGHT300 = "#4A5BC2"
MIST = "#8A93B8"
CREAM = "#FFF6D8"
WHITE = "#FFFFFF"
SKY = "#59D9FF"
ORANGE = "#FF9933"
PINK = "#FF66BF"
RED = "#FF5240"
PURPLE = "#A673FF"
GOLD = "#FFD94D"
GOLD_DARK = "#D9A21E"
GREEN = "#3DCC6B"
GREEN_DARK = "#1E8A45"
ROSE = "#F0475A"
ROSE_DARK = "#A8203A"
BLUE = "#3D8BFF"
BLUE_DARK = "#1F53B8"
LIME = "#8EE05A"
MINT = "#49D6B0"
PLUM = "#C45AD6"


def mix(a, b, t):
    """The colour t of the way from a to b (for the darker steps of a hue)."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02X" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def dark(c):
    return mix(c, INK, 0.38)


def light(c):
    return mix(c, WHITE, 0.45)


OUT = {}


def put(path, w, h, body, defs=""):
    d = "<defs>%s</defs>\n" % defs if defs else ""
    OUT[path] = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                 'viewBox="0 0 %d %d">\n%s%s\n</svg>\n' % (w, h, w, h, d, body))


def lin(gid, c1, c2, x1=0, y1=0, x2=0, y2=1):
    return ('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</linearGradient>' % (gid, x1, y1, x2, y2, c1, c2))


def rad(gid, c1, c2, cx=0.35, cy=0.3, r=0.75, o2=1.0):
    return ('<radialGradient id="%s" cx="%g" cy="%g" r="%g">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s" stop-opacity="%g"/>'
            '</radialGradient>' % (gid, cx, cy, r, c1, c2, o2))


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    if stroke and stroke.startswith(" "):  # attributes given in the stroke's place
        stroke, extra = None, stroke
    s = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<circle cx="%g" cy="%g" r="%g" fill="%s"%s%s/>' % (cx, cy, r, fill, s, extra)


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"%s/>' % (cx, cy, rx, ry, fill, extra)


def path(d, fill="none", stroke=None, sw=0, extra=""):
    s = (' stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"'
         % (stroke, sw)) if stroke else ""
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, s, extra)


def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    if stroke and stroke.startswith(" "):  # attributes given in the stroke's place
        stroke, extra = None, stroke
    s = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" ry="%g" fill="%s"%s%s/>'
            % (x, y, w, h, r, r, fill, s, extra))


def group(body, transform="", extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s%s>%s</g>" % (t, extra, body)


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = ro if i % 2 == 0 else ri
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


def highlight(cx, cy, rx, ry, op=0.35, rot=-30):
    return ellipse(cx, cy, rx, ry, CREAM,
                   ' opacity="%g" transform="rotate(%g %g %g)"' % (op, rot, cx, cy))


# ---------------------------------------------------------------------------------------------
# Ships: pointed, one family; each skin changes the hue and one feature.

SKINS = [
    ("skin_default", SKY, "plain"),
    ("skin_a", ORANGE, "twin"),
    ("skin_b", PINK, "ring"),
    ("skin_c", RED, "flames"),
    ("skin_d", PURPLE, "dots"),
    ("skin_g", GOLD, "crown"),
]

HULL = "M64 8 C77 24 84 46 84 72 L84 100 Q64 112 44 100 L44 72 C44 46 51 24 64 8 Z"
HULL_SHADE = "M64 8 C77 24 84 46 84 72 L84 100 Q74 106 64 107 L64 8 Z"


def ship_body(hue, feature, face=None):
    """The ship body in a 128 x 128 box (nose up), outline 4."""
    d = dark(hue)
    parts = []
    # Engine glow below the hull.
    parts.append(path("M54 104 Q64 128 74 104 Z", GOLD, INK, 3))
    parts.append(path("M59 105 Q64 118 69 105 Z", CREAM))
    if feature == "twin":
        fins = ["M46 58 L16 82 L18 94 L46 86 Z", "M46 80 L10 106 L14 118 L46 102 Z"]
    elif feature == "crown":
        fins = ["M46 62 L12 84 L8 112 L22 102 L28 114 L46 100 Z"]
    else:
        fins = ["M46 62 L14 94 L14 112 L46 100 Z"]
    for f in fins:
        parts.append(path(f, d, INK, 4))
        parts.append(group(path(f, d, INK, 4), "translate(128 0) scale(-1 1)"))
    if feature == "dots":
        for x, y in ((26, 98), (36, 90), (32, 104)):
            parts.append(path(star_points(x, y, 4.5, 2, 4), CREAM))
            parts.append(path(star_points(128 - x, y, 4.5, 2, 4), CREAM))
    if feature == "ring":
        parts.append(ellipse(64, 86, 50, 13, "none",
                             ' stroke="%s" stroke-width="9"' % INK))
        parts.append(ellipse(64, 86, 50, 13, "none",
                             ' stroke="%s" stroke-width="4"' % light(hue)))
    parts.append(path(HULL, hue, INK, 4))
    parts.append(path(HULL_SHADE, d, extra=' opacity="0.45"'))
    if feature == "ring":
        # The front half of the ring passes over the hull.
        parts.append(path("M14 86 Q64 112 114 86", "none", INK, 9))
        parts.append(path("M14 86 Q64 112 114 86", "none", light(hue), 4))
    if feature == "flames":
        for dy in (0, 14):
            parts.append(path("M46 %d L54 %d L58 %d L64 %d L70 %d L74 %d L82 %d" %
                              (80 + dy, 74 + dy, 82 + dy, 72 + dy, 82 + dy, 74 + dy, 80 + dy),
                              "none", GOLD, 4))
    if feature == "crown":
        parts.append(path(star_points(64, 84, 9, 4), CREAM, INK, 2))
    parts.append(highlight(55, 48, 5, 18, 0.45, 12))
    # Cockpit.
    parts.append(circle(64, 52, 12, NIGHT700, INK, 4))
    parts.append(circle(64, 52, 8.5, mix(SKY, NIGHT700, 0.35)))
    if face == "happy":
        parts.append(circle(60, 50, 2.2, WHITE))
        parts.append(circle(68, 50, 2.2, WHITE))
        parts.append(path("M59 56 Q64 60 69 56", "none", WHITE, 2))
    elif face == "rival":
        parts.append(circle(60, 52, 2.2, WHITE))
        parts.append(circle(68, 52, 2.2, WHITE))
        parts.append(path("M56 46 L62 49 M72 46 L66 49", "none", WHITE, 2))
    else:
        parts.append(ellipse(60, 47, 3.5, 2.5, WHITE, ' opacity="0.8"'))
    return "".join(parts)


def ship_gun(hue):
    """The gun in a 64 x 96 box: a triangular barrel on a round mount."""
    d = dark(hue)
    return "".join([
        path("M32 4 L44 40 L44 70 L20 70 L20 40 Z", mix(MIST, WHITE, 0.3), INK, 3),
        path("M32 4 L44 40 L44 70 L32 70 Z", mix(MIST, INK, 0.25), extra=' opacity="0.6"'),
        rrect(26, 10, 12, 8, 3, hue, INK, 2),
        circle(32, 74, 16, hue, INK, 3),
        path("M32 58 A16 16 0 0 1 48 74 A16 16 0 0 1 32 90 Z", d, extra=' opacity="0.6"'),
        highlight(27, 68, 4, 6, 0.5),
    ])


def ship_preview(hue, feature):
    """Ship on its round stage, 256 x 256."""
    defs = rad("glow", light(hue), NIGHT700, 0.5, 0.45, 0.55, 0.0)
    body = "".join([
        circle(128, 128, 120, NIGHT700, INK, 6),
        circle(128, 128, 114, "url(#glow)", extra=' opacity="0.7"'),
        ellipse(128, 214, 70, 14, NIGHT900, ' opacity="0.8"'),
        group(ship_gun(hue), "translate(96 6) scale(1)"),
        group(ship_body(hue, feature), "translate(32 40) scale(1.5)"),
    ])
    return body, defs


for skin, hue, feature in SKINS:
    put("Sprites/Skins/%s_body" % skin, 128, 128, ship_body(hue, feature))
    put("Sprites/Skins/%s_gun" % skin, 64, 96, ship_gun(hue))
    b, d = ship_preview(hue, feature)
    put("Sprites/Skins/%s_preview" % skin, 256, 256, b, d)

# ---------------------------------------------------------------------------------------------
# Enemies: round, big eyes, "bad but cute".


def eye(cx, cy, r, look=(1, 1), brow=None):
    s = circle(cx, cy, r, WHITE, INK, 3) + circle(cx + look[0] * r * 0.25, cy + look[1] * r * 0.25,
                                                   r * 0.5, INK)
    s += circle(cx + look[0] * r * 0.25 - r * 0.18, cy + look[1] * r * 0.25 - r * 0.2, r * 0.16,
                WHITE)
    if brow:
        s += path(brow, "none", INK, 4)
    return s


BLOB = ("M64 16 C92 14 112 34 112 62 C112 80 118 96 106 106 C96 114 86 108 78 112 "
        "C68 118 58 118 48 112 C38 108 28 114 20 104 C10 92 16 78 16 62 C16 34 36 18 64 16 Z")


def puff_outline():
    pts = []
    n = 11
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / 2
        pts.append((64 + 40 * math.cos(a), 66 + 40 * math.sin(a)))
    return pts


def enemy(kind, flash=False):
    parts = []
    if kind == "blob":
        base, fill = LIME, LIME
        if flash:
            return path(BLOB, WHITE, WHITE, 4)
        parts.append(path(BLOB, fill, INK, 4))
        parts.append(path("M112 62 C112 80 118 96 106 106 C96 114 86 108 78 112 C68 118 58 118 "
                          "48 112 C70 100 96 90 112 62 Z", dark(base), extra=' opacity="0.45"'))
        parts.append(highlight(40, 38, 14, 8, 0.45))
        parts.append(eye(64, 56, 20, (0.3, 0.8), "M42 32 L60 40 M86 32 L68 40"))
        parts.append(path("M46 88 Q64 98 82 88 Q64 104 46 88 Z", INK, INK, 3))
        parts.append(path("M54 91 L57 97 L60 93 L64 98 L68 93 L71 97 L74 91", WHITE))
        return "".join(parts)
    if kind == "puff":
        base = MINT
        body = ""
        feelers = (path("M48 34 Q40 16 30 12", "none", INK, 8) + path("M80 34 Q88 16 98 12", "none", INK, 8)
                   + path("M48 34 Q40 16 30 12", "none", base if not flash else WHITE, 3)
                   + path("M80 34 Q88 16 98 12", "none", base if not flash else WHITE, 3)
                   + circle(30, 12, 7, PINK if not flash else WHITE, INK, 3)
                   + circle(98, 12, 7, PINK if not flash else WHITE, INK, 3))
        bumps = "".join(circle(x, y, 14, INK) for x, y in puff_outline())
        inner = "".join(circle(x, y, 11, WHITE if flash else base) for x, y in puff_outline())
        core = circle(64, 66, 40, WHITE if flash else base)
        body = feelers + bumps + circle(64, 66, 43, INK) + inner + core
        if flash:
            return body
        parts.append(body)
        parts.append(path("M104 66 A40 40 0 0 1 64 106 A52 52 0 0 0 104 66 Z", dark(base),
                          extra=' opacity="0.5"'))
        parts.append(highlight(44, 44, 12, 7, 0.5))
        parts.append(eye(50, 62, 12, (0.5, 0.6), "M38 46 L56 52"))
        parts.append(eye(80, 62, 12, (0.5, 0.6), "M92 46 L74 52"))
        parts.append(path("M52 86 Q64 80 76 86", "none", INK, 4))
        parts.append(circle(42, 80, 5, PINK, extra=' opacity="0.6"'))
        parts.append(circle(88, 80, 5, PINK, extra=' opacity="0.6"'))
        return "".join(parts)
    # orb
    base = PLUM
    horns = (circle(36, 28, 11, WHITE if flash else GOLD, INK, 4)
             + circle(92, 28, 11, WHITE if flash else GOLD, INK, 4))
    orb = circle(64, 68, 44, WHITE if flash else base, INK, 4)
    if flash:
        return horns + orb
    parts.append(horns)
    parts.append(orb)
    parts.append(path("M108 68 A44 44 0 0 1 64 112 A58 58 0 0 0 108 68 Z", dark(base),
                      extra=' opacity="0.5"'))
    parts.append(highlight(44, 44, 14, 8, 0.45))
    parts.append(eye(48, 64, 11, (0.6, 0.5), "M36 48 L56 56"))
    parts.append(eye(80, 64, 11, (0.6, 0.5), "M92 48 L72 56"))
    parts.append(path("M46 88 Q64 100 82 88", "none", INK, 4))
    parts.append(path("M54 92 Q56 99 59 94 M69 94 Q72 99 74 92", WHITE, INK, 2))
    return "".join(parts)


for kind in ("blob", "puff", "orb"):
    put("Sprites/Enemies/enemy_%s" % kind, 128, 128, enemy(kind))
    put("Sprites/Enemies/enemy_%s_flash" % kind, 128, 128, enemy(kind, True))

# Explosion flipbook: 8 frames, a soft round burst that grows, sparkles fly out, smoke fades.
for i in range(8):
    t = i / 7.0
    parts = []
    rng = random.Random(40 + i)
    core_r = 24 + 36 * math.sin(min(1.0, t * 1.6) * math.pi / 2)
    fade = 1.0 if t < 0.5 else max(0.0, 1.0 - (t - 0.5) * 2.0)
    # Smoke puffs around the edge, growing and fading.
    if t > 0.2:
        for k in range(7):
            a = 2 * math.pi * k / 7 + 0.4
            r = core_r * 0.85
            parts.append(circle(64 + r * math.cos(a), 64 + r * math.sin(a), 10 + 16 * t,
                                mix(NIGHT300, MIST, t), extra=' opacity="%.2f"' % (0.8 * (1 - t) + 0.1)))
    if i < 2:  # the first flash: a white star burst behind the core
        parts.append(path(star_points(64, 64, 58 - 8 * i, 18, 8, 22.5 * i), WHITE,
                          extra=' opacity="%.2f"' % (0.9 - 0.3 * i)))
    ring_col = [CREAM, GOLD, ORANGE, ORANGE, PLUM, PLUM, NIGHT300, NIGHT300][i]
    parts.append(circle(64, 64, core_r, ring_col, INK if i < 5 else None, 4 if i < 5 else 0,
                        ' opacity="%.2f"' % fade))
    if i < 6:
        parts.append(circle(64, 64, core_r * 0.7, [WHITE, CREAM, GOLD, GOLD, ORANGE, ORANGE][i],
                            extra=' opacity="%.2f"' % fade))
        parts.append(circle(58, 58, core_r * 0.35, WHITE, extra=' opacity="%.2f"' % (0.8 * fade)))
    # Sparkles.
    for k in range(6):
        a = 2 * math.pi * k / 6 + rng.uniform(-0.2, 0.2)
        r = 20 + 42 * t
        if r < 62 and t > 0.0:
            parts.append(path(star_points(64 + r * math.cos(a), 64 + r * math.sin(a),
                                          7 * (1 - t) + 2, 2.5 * (1 - t) + 1, 4, 45 * k),
                              CREAM, extra=' opacity="%.2f"' % (1 - t * 0.8)))
    put("Sprites/Effects/explosion_%d" % i, 128, 128, "".join(parts))

put("Sprites/Effects/projectile", 32, 64,
    rrect(10, 4, 12, 56, 6, WHITE, extra=' opacity="0.35"')
    + rrect(12, 8, 8, 48, 4, WHITE) + ellipse(16, 14, 3, 5, CREAM))
put("Sprites/Effects/muzzle_flash", 64, 64,
    path(star_points(32, 32, 30, 12, 6), WHITE, extra=' opacity="0.8"') + circle(32, 32, 10, WHITE))
put("Sprites/Effects/spark", 32, 32, path(star_points(16, 16, 15, 4, 4, 0), WHITE))

# The duel.
put("Sprites/Versus/hit_target", 128, 128,
    circle(64, 64, 56, NIGHT700, INK, 4) + circle(64, 64, 44, GOLD, INK, 4)
    + circle(64, 64, 30, CREAM, INK, 3) + circle(64, 64, 16, ROSE, INK, 3)
    + path(star_points(64, 64, 8, 3.5), CREAM) + highlight(44, 40, 10, 6, 0.5))
put("Sprites/Versus/side_1", 64, 64, path("M32 6 L58 54 L6 54 Z", WHITE, INK, 4))
put("Sprites/Versus/side_2", 64, 64, circle(32, 32, 25, WHITE, INK, 4))

# ---------------------------------------------------------------------------------------------
# Power-ups, rewards, platform, avatars: full colour on a round disc.


def disc(hue, r=58, c=64):
    d = "".join([circle(c, c, r, dark(hue), INK, 4), circle(c, c - 3, r - 6, hue),
                 highlight(c - r * 0.35, c - r * 0.45, r * 0.3, r * 0.16, 0.45)])
    return d


def bullet(x, y, s=1.0, col=GOLD):
    return group(rrect(-8, -18, 16, 36, 8, col, INK, 3) + rrect(-8, 6, 16, 12, 3, dark(col), INK, 3)
                 + ellipse(-3, -8, 2.5, 6, CREAM, ' opacity="0.7"'),
                 "translate(%g %g) scale(%g)" % (x, y, s))


net = "".join(path("M%d 60 Q%d 96 %d 100" % (x, x + (64 - x) * 0.2, x + (64 - x) * 0.4),
                   "none", WHITE, 3) for x in (30, 47, 81, 98))
put("Sprites/Items/safety_net", 128, 128,
    disc(GREEN) + path("M26 56 Q64 40 102 56 L96 84 Q64 112 32 84 Z", "none", INK, 9)
    + path("M26 56 Q64 40 102 56 L96 84 Q64 112 32 84 Z", "none", WHITE, 4)
    + path("M30 70 Q64 58 98 70 M36 86 Q64 78 92 86 M64 46 L64 104 M45 50 L50 100 M83 50 L78 100",
           "none", WHITE, 3)
    + group(bullet(0, 0, 0.8, SKY), "translate(64 36) rotate(180)"))
put("Sprites/Items/multi_bullets", 128, 128,
    disc(ORANGE) + group(bullet(0, 0, 1.0), "translate(40 68) rotate(-24)")
    + group(bullet(0, 0, 1.0), "translate(88 68) rotate(24)") + bullet(64, 60, 1.15)
    + path("M58 22 L70 22 M64 16 L64 28", "none", WHITE, 4))
put("Sprites/Items/always_correct", 128, 128,
    disc(SKY) + circle(64, 66, 34, WHITE, INK, 4) + circle(64, 66, 22, ROSE, INK, 3)
    + circle(64, 66, 10, WHITE, INK, 3)
    + path("M44 66 L60 82 L94 40", "none", INK, 14) + path("M44 66 L60 82 L94 40", "none", GREEN, 7))


def coin(c=64, r=52):
    return "".join([circle(c, c, r, GOLD_DARK, INK, 4), circle(c - 2, c - 3, r - 6, GOLD),
                    circle(c - 2, c - 3, r - 16, "none", ' stroke="%s" stroke-width="3" opacity="0.7"' % GOLD_DARK),
                    path(star_points(c - 2, c - 2, r * 0.42, r * 0.18), CREAM, GOLD_DARK, 3),
                    highlight(c - r * 0.4, c - r * 0.45, r * 0.26, r * 0.13, 0.6)])


put("Sprites/Rewards/coin", 128, 128, coin())
put("Sprites/Rewards/level_progress", 128, 128,
    disc(BLUE) + path("M44 26 L44 104", "none", INK, 9) + path("M44 26 L44 104", "none", CREAM, 4)
    + path("M46 28 Q66 20 92 32 Q80 44 92 58 Q68 50 46 60 Z", GREEN, INK, 4)
    + path(star_points(66, 42, 9, 4), CREAM) + ellipse(44, 106, 20, 5, INK, ' opacity="0.5"'))
put("Sprites/Platforms/gpgs", 128, 128,
    rrect(8, 8, 112, 112, 28, GREEN_DARK, INK, 4) + rrect(12, 10, 104, 100, 24, GREEN)
    + path("M30 58 Q30 42 46 42 L82 42 Q98 42 98 58 L104 86 Q106 98 94 98 Q86 98 80 86 L48 86 "
           "Q42 98 34 98 Q22 98 24 86 Z", WHITE, INK, 4)
    + path("M44 56 L44 72 M36 64 L52 64", "none", INK, 5)
    + circle(80, 58, 5, ROSE, INK, 2) + circle(90, 68, 5, BLUE, INK, 2)
    + highlight(32, 26, 14, 6, 0.4))


def avatar(hue, art):
    return disc(hue) + art


AVATARS = [
    (BLUE, group(path("M64 22 C78 36 80 58 76 80 L52 80 C48 58 50 36 64 22 Z", WHITE, INK, 4)
                 + path("M52 66 L40 90 L54 84 Z M76 66 L88 90 L74 84 Z", ROSE, INK, 4)
                 + circle(64, 52, 8, SKY, INK, 3) + path("M58 84 Q64 104 70 84 Z", GOLD, INK, 3))),
    (PURPLE, ellipse(64, 66, 46, 12, "none", ' stroke="%s" stroke-width="9"' % INK)
     + ellipse(64, 66, 46, 12, "none", ' stroke="%s" stroke-width="4"' % GOLD)
     + circle(64, 62, 26, ORANGE, INK, 4) + highlight(54, 52, 8, 5, 0.5)
     + path("M18 66 Q64 92 110 66", "none", INK, 9) + path("M18 66 Q64 92 110 66", "none", GOLD, 4)),
    (NIGHT300, path(star_points(64, 66, 40, 18), GOLD, INK, 4) + circle(56, 62, 3.5, INK)
     + circle(72, 62, 3.5, INK) + path("M56 74 Q64 80 72 74", "none", INK, 3)),
    (MINT, rrect(36, 40, 56, 50, 14, MIST, INK, 4) + path("M64 40 L64 24", "none", INK, 4)
     + circle(64, 22, 6, ROSE, INK, 3) + circle(52, 62, 8, WHITE, INK, 3) + circle(76, 62, 8, WHITE, INK, 3)
     + circle(53, 63, 3.5, INK) + circle(77, 63, 3.5, INK) + rrect(50, 76, 28, 6, 3, INK)),
    (NIGHT500, path("M76 28 A36 36 0 1 0 96 84 A28 28 0 1 1 76 28 Z", CREAM, INK, 4)
     + circle(54, 80, 5, mix(CREAM, MIST, 0.5)) + circle(46, 58, 3, mix(CREAM, MIST, 0.5))
     + path(star_points(92, 40, 7, 3), GOLD)),
    (ROSE, path("M30 96 Q50 72 84 36", "none", GOLD, 12) + path("M40 100 Q62 82 92 54", "none", ORANGE, 8)
     + circle(84, 44, 18, CREAM, INK, 4) + highlight(78, 38, 6, 4, 0.6)),
]
for i, (hue, art) in enumerate(AVATARS):
    put("Sprites/Avatars/avatar_%d" % (i + 1), 128, 128, avatar(hue, art))

# ---------------------------------------------------------------------------------------------
# Backdrops.

put("Sprites/Backgrounds/space", 540, 960,
    '<rect x="0" y="0" width="540" height="960" fill="url(#sky)"/>'
    + ellipse(420, 220, 260, 200, "url(#glowA)") + ellipse(110, 760, 240, 180, "url(#glowB)"),
    lin("sky", NIGHT700, NIGHT900) + rad("glowA", PURPLE, PURPLE, 0.5, 0.5, 0.5, 0.0).replace(
        'stop-color="%s"/>' % PURPLE, 'stop-color="%s" stop-opacity="0.22"/>' % PURPLE, 1)
    + rad("glowB", MINT, MINT, 0.5, 0.5, 0.5, 0.0).replace(
        'stop-color="%s"/>' % MINT, 'stop-color="%s" stop-opacity="0.12"/>' % MINT, 1))


def star_layer(seed, count, rmin, rmax, op, sparkle):
    rng = random.Random(seed)
    parts = []
    for _ in range(count):
        x, y = rng.uniform(0, 540), rng.uniform(0, 960)
        r = rng.uniform(rmin, rmax)
        col = rng.choice([WHITE, WHITE, CREAM, light(SKY)])
        for dy in (-960, 0, 960):  # wrap, so the layer tiles vertically
            yy = y + dy
            if -2 * rmax <= yy <= 960 + 2 * rmax:
                if sparkle:
                    parts.append(path(star_points(x, yy, r * 2.2, r * 0.6, 4, 0), col,
                                      extra=' opacity="%g"' % op))
                    parts.append(circle(x, yy, r * 0.7, WHITE))
                else:
                    parts.append(circle(x, yy, r, col, extra=' opacity="%g"' % op))
    return "".join(parts)


put("Sprites/Backgrounds/stars_far", 540, 960, star_layer(1, 110, 0.8, 1.4, 0.5, False))
put("Sprites/Backgrounds/stars_mid", 540, 960, star_layer(2, 50, 1.4, 2.4, 0.8, False))
put("Sprites/Backgrounds/stars_near", 540, 960, star_layer(3, 14, 2.4, 3.6, 0.9, True))
put("Sprites/Backgrounds/planet", 256, 256,
    ellipse(128, 136, 118, 30, "none", ' stroke="%s" stroke-width="14"' % INK)
    + ellipse(128, 136, 118, 30, "none", ' stroke="%s" stroke-width="7"' % light(PURPLE))
    + circle(128, 128, 76, "url(#pl)", INK, 5)
    + path("M60 110 Q128 96 196 112 M58 140 Q128 128 198 142", "none", PINK, 8, ' opacity="0.5"')
    + path("M204 128 A76 76 0 0 1 128 204 A96 96 0 0 0 204 128 Z", dark(PURPLE), extra=' opacity="0.55"')
    + highlight(96, 84, 22, 12, 0.45)
    + path("M10 136 Q128 196 246 136", "none", INK, 14)
    + path("M10 136 Q128 196 246 136", "none", light(PURPLE), 7),
    lin("pl", PINK, PURPLE, 0, 0, 1, 1))

# ---------------------------------------------------------------------------------------------
# Tutorial, challengers, house ads, logo, stage.


def arrow(rot):
    a = "M40 14 L88 14 L88 62 L110 62 L64 112 L18 62 L40 62 Z"
    return group(path(a, GOLD, INK, 5) + path("M48 22 L60 22 L60 70 L48 70 Z", CREAM,
                                                extra=' opacity="0.45"'),
                 "rotate(%g 64 64)" % rot)


put("Sprites/Tutorial/arrow_answers", 128, 128, arrow(0))
put("Sprites/Tutorial/arrow_bullets", 128, 128, arrow(90))
bubble = ("M214 40 L330 40 Q346 40 346 56 L346 120 Q346 136 330 136 L262 136 L236 160 "
          "L240 136 L214 136 Q198 136 198 120 L198 56 Q198 40 214 40 Z")
put("Sprites/Tutorial/welcome", 360, 360,
    circle(180, 180, 170, NIGHT700, INK, 6) + circle(180, 180, 160, "url(#w)")
    + "".join(path(star_points(180 + 136 * math.cos(a), 180 + 136 * math.sin(a), 9, 4), GOLD)
              for a in [i * 2 * math.pi / 7 + 2.2 for i in range(7)])
    + group(ship_body(SKY, "plain", "happy"), "translate(40 112) scale(1.65)")
    + path(bubble, WHITE, INK, 5)
    + path("M232 88 L260 88 M246 74 L246 102", "none", INK, 12)
    + path("M232 88 L260 88 M246 74 L246 102", "none", GREEN, 6)
    + path("M288 76 L312 100 M312 76 L288 100", "none", INK, 12)
    + path("M288 76 L312 100 M312 76 L288 100", "none", SKY, 6),
    rad("w", light(SKY), NIGHT700, 0.4, 0.5, 0.6, 0.0))

put("Sprites/Challengers/banner", 540, 180,
    path("M10 40 L70 40 L50 90 L70 140 L10 140 L30 90 Z", ROSE_DARK, INK, 5)
    + path("M530 40 L470 40 L490 90 L470 140 L530 140 L510 90 Z", ROSE_DARK, INK, 5)
    + rrect(50, 24, 440, 132, 30, ROSE, INK, 6)
    + rrect(62, 34, 416, 30, 15, WHITE, extra=' opacity="0.22"')
    + path(star_points(90, 90, 18, 8), GOLD, INK, 3) + path(star_points(450, 90, 18, 8), GOLD, INK, 3))

for skin, hue, feature in SKINS[1:5]:
    put("Sprites/Challengers/%s_portrait" % skin, 256, 256,
        circle(128, 128, 122, dark(hue), INK, 6) + circle(128, 128, 110, "url(#p)")
        + group(ship_gun(hue), "translate(96 2)")
        + group(ship_body(hue, feature, "rival"), "translate(32 36) scale(1.5)"),
        rad("p", light(hue), dark(hue), 0.4, 0.35, 0.7))


def card(inner):
    return (rrect(8, 8, 464, 784, 36, NIGHT500, INK, 6) + rrect(20, 20, 440, 760, 28, "url(#c)")
            + rrect(28, 28, 424, 40, 20, WHITE, extra=' opacity="0.12"') + inner)


card_defs = lin("c", NIGHT300, NIGHT700)
dots = "".join(circle(120 + 80 * c, 300 + 80 * r, 26, [SKY, GOLD, PINK][r], INK, 4)
               for r in range(3) for c in range(4))
put("Sprites/Ads/house_ad_times", 480, 800,
    card(rrect(70, 240, 340, 240, 30, NIGHT900, extra=' opacity="0.5"') + dots
         + path("M200 560 L280 640 M280 560 L200 640", "none", INK, 22)
         + path("M200 560 L280 640 M280 560 L200 640", "none", SKY, 12)), card_defs)
put("Sprites/Ads/house_ad_add", 480, 800,
    card("".join(path(star_points(110 + 60 * (i % 2), 300 + 70 * (i // 2), 26, 11), GOLD, INK, 4)
                 for i in range(4))
         + "".join(path(star_points(310 + 60 * (i % 2), 300 + 70 * (i // 2), 26, 11), ORANGE, INK, 4)
                   for i in range(3))
         + path("M240 300 L240 380 M200 340 L280 340", "none", INK, 22)
         + path("M240 300 L240 380 M200 340 L280 340", "none", GREEN, 12)
         + circle(240, 580, 70, NIGHT900, extra=' opacity="0.5"')
         + "".join(path(star_points(200 + 40 * (i % 3), 550 + 40 * (i // 3) * 1.0 + (i // 6) * 0, 16, 7),
                        GOLD if i < 4 else ORANGE, INK, 3) for i in range(6))
         + path(star_points(240, 630, 16, 7), ORANGE, INK, 3)), card_defs)
put("Sprites/Ads/house_ad_ships", 480, 800,
    card(ellipse(240, 600, 190, 40, NIGHT900, ' opacity="0.6"')
         + "".join(group(ship_body(h, f), "translate(%g %g) scale(0.95)" % (50 + 130 * (i % 3), 230 + 170 * (i // 3)))
                   for i, (s, h, f) in enumerate(SKINS))), card_defs)

# The word mark: rounded stroke letters (no font is needed to draw it).
LETTERS = [
    (40, "M36 60 Q28 50 18 50 Q2 50 2 68 Q2 84 20 90 Q38 96 38 112 Q38 130 20 130 Q8 130 2 120"),
    (36, "M2 80 L2 112 Q2 130 18 130 Q34 130 34 112 M34 80 L34 130"),
    (56, "M2 130 L2 80 M2 96 Q2 80 15 80 Q28 80 28 96 L28 130 M28 96 Q28 80 41 80 Q54 80 54 96 L54 130"),
    (28, "M28 56 Q24 50 18 50 Q8 50 8 64 L8 130 M0 86 L24 86"),
    (10, "M5 86 L5 130"),
    (28, "M2 130 L2 80 M2 100 Q2 80 26 80"),
    (38, "M4 106 L36 106 Q36 80 19 80 Q2 80 2 105 Q2 130 20 130 Q30 130 36 122"),
]


def word_mark():
    x = 0
    under, over, shine = [], [], []
    for w, d in LETTERS:
        t = "translate(%g 0)" % x
        under.append(group(path(d, "none", INK, 24), t))
        over.append(group(path(d, "none", "url(#wm)", 14), t))
        shine.append(group(path(d, "none", CREAM, 4, ' opacity="0.35"'), t + " translate(-2 -3)"))
        x += w + 16
    # A small flame instead of the i's dot.
    fx = sum(w + 16 for w, _ in LETTERS[:4]) + 5
    flame = group(path("M0 -18 Q12 -4 8 6 Q4 14 0 14 Q-4 14 -8 6 Q-12 -4 0 -18 Z", ORANGE, INK, 4)
                  + path("M0 -6 Q5 2 3 6 Q0 10 -3 6 Q-5 2 0 -6 Z", GOLD), "translate(%g 62)" % fx)
    return "".join(under + over + shine) + flame, x - 16


def emblem(c=80, r=72):
    """A plus sign with a flame rising from it, on a round badge."""
    py = c + 14  # the plus sits low, the flame above it
    arm = "M%g %g h24 v22 h22 v24 h-22 v22 h-24 v-22 h-22 v-24 h22 Z" % (c - 12, py - 34)
    flame = "M%g %g Q%g %g %g %g Q%g %g %g %g Q%g %g %g %g Q%g %g %g %g Z" % (
        c, c - 62, c + 26, c - 36, c + 16, c - 20, c + 8, c - 12, c, c - 12,
        c - 8, c - 12, c - 16, c - 20, c - 26, c - 36, c, c - 62)
    inner = "M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (
        c, c - 44, c + 14, c - 26, c, c - 16, c - 14, c - 26, c, c - 44)
    return "".join([
        circle(c, c, r, NIGHT500, INK, 5),
        circle(c, c, r - 7, "none", ' stroke="%s" stroke-width="5"' % GOLD),
        path(flame, ORANGE, INK, 4), path(inner, GOLD),
        path(arm, SKY, INK, 5),
        path("M%g %g h20 v8 h-20 Z" % (c - 10, py - 30), WHITE, extra=' opacity="0.35"'),
        highlight(c - 36, c - 28, 12, 6, 0.4),
    ])


wm, wm_width = word_mark()
scale = min(1.0, 300.0 / wm_width)
put("UI/Logo/emblem", 160, 160, emblem())
put("UI/Logo/logo", 480, 200,
    group(emblem(), "translate(6 20)")
    + group(wm, "translate(%g %g) scale(%g)" % (172, 200 - 130 * scale - 34, scale)),
    lin("wm", GOLD, ORANGE))
put("UI/Scenes/preview_stage", 420, 200,
    ellipse(210, 120, 200, 64, NIGHT900, ' stroke="%s" stroke-width="5"' % INK)
    + ellipse(210, 110, 196, 58, "url(#st)", ' stroke="%s" stroke-width="4"' % NIGHT300)
    + ellipse(210, 104, 150, 38, "none", ' stroke="%s" stroke-width="3" opacity="0.6"' % SKY)
    + ellipse(150, 90, 60, 10, WHITE, ' opacity="0.15"'),
    lin("st", NIGHT300, NIGHT700))

# ---------------------------------------------------------------------------------------------
# UI kit: rounded rectangles, top-left light, outline 4.


def slab(w, h, r, hue, shade=None, lip=6, sw=4, band=True):
    """A raised rounded slab: outline, darker lip at the bottom, face, light band on top."""
    shade = shade or dark(hue)
    p = [rrect(sw / 2, sw / 2, w - sw, h - sw, r, shade, INK, sw),
         rrect(sw, sw, w - 2 * sw, h - 2 * sw - lip, max(1, r - sw / 2), hue)]
    if band:
        p.append(rrect(sw + r * 0.4, sw + 3, w - 2 * sw - r * 0.8, (h - lip) * 0.22, (h - lip) * 0.11,
                       WHITE, ' opacity="0.28"'))
    return "".join(p)


def play_mark(cx, cy, r):
    return circle(cx, cy, r, WHITE, INK, 3) + path(
        "M%g %g L%g %g L%g %g Z" % (cx - r * 0.3, cy - r * 0.45, cx + r * 0.5, cy, cx - r * 0.3, cy + r * 0.45),
        ROSE, INK, 2)


def check_mark(cx, cy, s, col=GREEN):
    d = "M%g %g L%g %g L%g %g" % (cx - s, cy, cx - s * 0.3, cy + s * 0.7, cx + s, cy - s * 0.7)
    return path(d, "none", INK, s * 0.75) + path(d, "none", col, s * 0.38)


def cross_mark(cx, cy, s, col=ROSE):
    d = "M%g %g L%g %g M%g %g L%g %g" % (cx - s, cy - s, cx + s, cy + s, cx + s, cy - s, cx - s, cy + s)
    return path(d, "none", INK, s * 0.75) + path(d, "none", col, s * 0.38)


put("UI/Kit/panel", 256, 256, rrect(2, 2, 252, 252, 24, NIGHT500, INK, 4)
    + rrect(10, 8, 236, 40, 18, WHITE, ' opacity="0.08"'))
put("UI/Kit/popup_frame", 480, 560,
    rrect(2, 2, 476, 556, 30, NIGHT500, INK, 4)
    + path("M32 4 L448 4 Q476 4 476 32 L476 84 L4 84 L4 32 Q4 4 32 4 Z", NIGHT300)
    + path("M4 84 L476 84", "none", INK, 4)
    + rrect(20, 12, 440, 22, 11, WHITE, ' opacity="0.18"')
    + rrect(14, 96, 452, 450, 20, "none", ' stroke="%s" stroke-width="3" opacity="0.5"' % NIGHT300))
put("UI/Kit/card", 200, 280,
    rrect(2, 2, 196, 276, 22, NIGHT500, INK, 4)
    + path("M24 4 L176 4 Q196 4 196 24 L196 56 L4 56 L4 24 Q4 4 24 4 Z", NIGHT300)
    + path("M4 56 L196 56", "none", INK, 4)
    + rrect(16, 10, 168, 14, 7, WHITE, ' opacity="0.18"'))
for name, hue, shade in (("positive", GREEN, GREEN_DARK), ("negative", ROSE, ROSE_DARK),
                         ("neutral", BLUE, BLUE_DARK), ("buy", GOLD, GOLD_DARK),
                         ("disabled", MIST, mix(MIST, INK, 0.35))):
    extra = group(coin(), "translate(10 12) scale(0.45)") if name == "buy" else ""
    put("UI/Kit/button_%s" % name, 256, 88, slab(256, 88, 22, hue, shade) + extra)
put("UI/Kit/button_ad", 256, 88, slab(256, 88, 22, BLUE, BLUE_DARK) + play_mark(40, 40, 22))
put("UI/Kit/button_round", 96, 96,
    circle(48, 48, 45, BLUE_DARK, INK, 4) + circle(48, 45, 39, BLUE)
    + ellipse(36, 28, 16, 8, WHITE, ' opacity="0.28" transform="rotate(-25 36 28)"'))
put("UI/Kit/badge", 48, 48, circle(24, 24, 21, WHITE, INK, 3) + circle(24, 24, 16, ROSE)
    + ellipse(19, 17, 6, 3, WHITE, ' opacity="0.4"'))
for on in (True, False):
    kx = 94 if on else 34
    put("UI/Kit/toggle_%s" % ("on" if on else "off"), 128, 64,
        rrect(4, 8, 120, 48, 24, GREEN if on else MIST, INK, 4)
        + rrect(14, 14, 100, 12, 6, WHITE, ' opacity="0.25"')
        + (check_mark(40, 32, 9, WHITE) if on else cross_mark(92, 32, 7, WHITE))
        + circle(kx, 32, 22, WHITE, INK, 4) + ellipse(kx - 6, 24, 7, 4, CREAM))
put("UI/Kit/slider_track", 320, 24, rrect(2, 2, 316, 20, 10, NIGHT900, INK, 4))
put("UI/Kit/slider_fill", 320, 24, rrect(2, 2, 316, 20, 10, WHITE, INK, 4)
    + rrect(10, 5, 300, 5, 2.5, CREAM, ' opacity="0.8"'))
put("UI/Kit/slider_knob", 48, 48, circle(24, 24, 20, WHITE, INK, 4) + circle(24, 24, 9, SKY)
    + ellipse(18, 16, 6, 3, CREAM))
put("UI/Kit/bar_track", 320, 28, rrect(2, 2, 316, 24, 12, NIGHT900, INK, 4)
    + rrect(10, 18, 300, 4, 2, NIGHT300, ' opacity="0.6"'))
for name, hue in (("", WHITE), ("_kill", ORANGE), ("_milestone", GOLD), ("_quest", GREEN), ("_rank", SKY)):
    put("UI/Kit/bar_fill%s" % name, 320, 28, rrect(2, 2, 316, 24, 12, hue, INK, 4)
        + rrect(2, 16, 316, 10, 5, dark(hue) if hue != WHITE else MIST, ' opacity="0.5"')
        + rrect(12, 6, 296, 6, 3, WHITE, ' opacity="0.45"'))
put("UI/Kit/bar_vertical_track", 28, 320, rrect(2, 2, 24, 316, 12, NIGHT900, INK, 4))
put("UI/Kit/bar_vertical_fill", 28, 320, rrect(2, 2, 24, 316, 12, WHITE, INK, 4)
    + rrect(16, 10, 8, 300, 4, MIST, ' opacity="0.5"') + rrect(6, 12, 6, 296, 3, WHITE, ' opacity="0.6"'))
put("UI/Kit/bullet_slot_empty", 64, 64, rrect(4, 4, 56, 56, 14, NIGHT900, INK, 4)
    + rrect(24, 12, 16, 40, 8, "none", ' stroke="%s" stroke-width="3" stroke-dasharray="5 4"' % NIGHT300))
put("UI/Kit/bullet_slot_full", 64, 64, rrect(4, 4, 56, 56, 14, NIGHT700, INK, 4)
    + circle(32, 32, 22, GOLD, extra=' opacity="0.2"') + bullet(32, 32, 1.0))
for name, hue, shade, mark, lip in (
        ("normal", BLUE, BLUE_DARK, "", 8), ("pressed", BLUE_DARK, mix(BLUE_DARK, INK, 0.3), "", 2),
        ("disabled", MIST, mix(MIST, INK, 0.35), "", 8),
        ("right", GREEN, GREEN_DARK,
         circle(134, 28, 19, WHITE, INK, 3) + check_mark(134, 29, 10, GREEN), 8),
        ("wrong", ROSE, ROSE_DARK,
         circle(134, 28, 19, WHITE, INK, 3) + cross_mark(134, 28, 8, ROSE), 8)):
    put("UI/Kit/answer_%s" % name, 160, 112, slab(160, 112, 26, hue, shade, lip) + mark)
put("UI/Kit/top_bar", 540, 96,
    path("M0 0 L540 0 L540 70 Q540 90 520 90 L20 90 Q0 90 0 70 Z", NIGHT700, INK, 4)
    + path("M0 0 L540 0 L540 18 L0 18 Z", WHITE, extra=' opacity="0.06"')
    + path("M16 86 L524 86", "none", NIGHT300, 3))
put("UI/Kit/coin_counter", 200, 64, rrect(2, 6, 196, 52, 26, NIGHT900, INK, 4)
    + rrect(50, 12, 136, 10, 5, WHITE, ' opacity="0.1"') + group(coin(), "translate(6 8) scale(0.38)"))

# ---------------------------------------------------------------------------------------------
# Icons: white glyphs with an ink outline (3 px), 96 x 96, tinted by code.


def icon(shapes, details=""):
    """shapes: (kind, d) with kind 'f' (filled path), 's<width>' (stroked path) or 'c' (circle
    'cx cy r'). Drawn once in ink, widened by the outline, then in white; details are ink lines
    drawn on the glyph."""
    under, over = [], []
    for kind, d in shapes:
        if kind == "f":
            under.append(path(d, INK, INK, 6))
            over.append(path(d, WHITE))
        elif kind == "c":
            cx, cy, r = (float(v) for v in d.split())
            under.append(circle(cx, cy, r + 3, INK))
            over.append(circle(cx, cy, r, WHITE))
        else:
            w = float(kind[1:])
            under.append(path(d, "none", INK, w + 6))
            over.append(path(d, "none", WHITE, w))
    return "".join(under + over) + details


def gear(teeth=8, outer=40, inner=30):
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        for da, r in ((-0.30, inner), (-0.17, outer), (0.17, outer), (0.30, inner)):
            pts.append("%.1f,%.1f" % (48 + r * math.cos(a + da * step * 1.6),
                                      48 + r * math.sin(a + da * step * 1.6)))
    return "M" + " L".join(pts) + " Z"


NOTE = "M36 70 L36 22 L72 14 L72 62"
SPEAKER = "M14 38 L30 38 L50 20 L50 76 L30 58 L14 58 Z"
ICONS = {
    "coin": icon([("c", "48 48 36")], circle(48, 48, 26, "none", ' stroke="%s" stroke-width="3"' % INK)
                 + path(star_points(48, 48, 16, 7), INK)),
    "level_progress": icon([("s6", "M28 14 L28 84"), ("f", "M30 16 Q50 8 76 20 Q64 32 76 46 Q52 38 30 48 Z")]),
    "settings": icon([("f", gear())], circle(48, 48, 11, INK)),
    "music_on": icon([("s7", NOTE), ("c", "28 70 11"), ("c", "64 62 11")]),
    "music_off": icon([("s7", NOTE), ("c", "28 70 11"), ("c", "64 62 11"), ("s7", "M14 14 L82 82")]),
    "effects_on": icon([("f", SPEAKER), ("s6", "M62 34 Q70 48 62 62"), ("s6", "M72 24 Q86 48 72 72")]),
    "effects_off": icon([("f", SPEAKER), ("s6", "M62 36 L84 60 M84 36 L62 60")]),
    "language": icon([("c", "48 48 36")], path("M12 48 L84 48 M48 12 Q28 48 48 84 M48 12 Q68 48 48 84 "
                                              "M20 30 Q48 38 76 30 M20 66 Q48 58 76 66", "none", INK, 3)),
    "lock": icon([("s8", "M32 44 L32 32 Q32 16 48 16 Q64 16 64 32 L64 44"), ("f", "M20 44 L76 44 L76 84 L20 84 Z")],
                 circle(48, 60, 6, INK) + path("M48 62 L48 72", "none", INK, 5)),
    "check": icon([("s12", "M18 50 L40 72 L80 26")]),
    "cross": icon([("s12", "M22 22 L74 74 M74 22 L22 74")]),
    "trophy": icon([("f", "M26 14 L70 14 L68 44 Q66 60 48 62 Q30 60 28 44 Z"),
                    ("s6", "M26 22 Q10 22 14 36 Q18 46 30 46 M70 22 Q86 22 82 36 Q78 46 66 46"),
                    ("f", "M42 62 L54 62 L56 72 L40 72 Z"), ("f", "M28 74 L68 74 L68 84 L28 84 Z")],
                   path(star_points(48, 34, 10, 4.5), INK)),
    "quest": icon([("f", "M22 12 L66 12 L74 22 L74 84 L22 84 Z")],
                  path("M48 26 L48 56", "none", INK, 8) + circle(48, 70, 5, INK)),
    "share": icon([("s6", "M28 48 L66 24 M28 48 L66 72"), ("c", "26 48 12"), ("c", "68 22 12"), ("c", "68 74 12")]),
    "leaderboard": icon([("f", "M36 30 L60 30 L60 84 L36 84 Z"), ("f", "M12 48 L36 48 L36 84 L12 84 Z"),
                         ("f", "M60 58 L84 58 L84 84 L60 84 Z")], path(star_points(48, 16, 9, 4), INK)),
    "back": icon([("s12", "M54 18 L26 48 L54 78 M28 48 L78 48")]),
    "close": icon([("s12", "M24 24 L72 72 M72 24 L24 72")]),
    "play": icon([("f", "M28 14 L80 48 L28 82 Z")]),
    "pause": icon([("f", "M22 16 L42 16 L42 80 L22 80 Z"), ("f", "M54 16 L74 16 L74 80 L54 80 Z")]),
    "info": icon([("c", "48 48 36")], circle(48, 28, 6, INK) + path("M48 42 L48 70", "none", INK, 9)),
    "star": icon([("f", star_points(48, 50, 40, 17))]),
    "plus": icon([("s14", "M48 18 L48 78 M18 48 L78 48")]),
    "minus": icon([("s14", "M18 48 L78 48")]),
    "profile": icon([("c", "48 32 18"), ("f", "M14 86 Q14 56 48 56 Q82 56 82 86 Z")]),
    "font": icon([("s9", "M12 80 L32 18 L52 80 M20 58 L44 58"),
                  ("s8", "M84 52 Q84 42 72 42 Q60 42 60 60 Q60 80 72 80 Q84 80 84 66 L84 42 L84 80")]),
}
for name, body in ICONS.items():
    put("UI/Icons/%s" % name, 96, 96, body)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    for rel, text in sorted(OUT.items()):
        target = os.path.join(root, rel + ".svg")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
    print("wrote %d pictures under %s" % (len(OUT), os.path.normpath(root)))


if __name__ == "__main__":
    main()
