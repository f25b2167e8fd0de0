#!/usr/bin/env python3
"""Draws the fifteen tilesets of the game from rules and writes them as hand-editable sheets.

  python3 tools/tilegen/tilegen.py [LETTERS]      (from the repository's top folder)

writes data/tilesets/X.txt for each set letter given (all fifteen when none): every tile as
`NAME draw` followed by 16 rows of 16 hex digits, one colour (0-15) a pixel, with a note of its
index above it. The build compiles those sheets into DATA/X.TIL (qmtool tiles). The sheets are the
source of truth: a tile can be touched up in the sheet by hand; a hand-touched tile is kept when
the generator is run again if the note line above it says "kept" after the index ("# 07 kept"):
the generator then copies that tile's rows from the old sheet instead of drawing it.

Then look at the result: python3 tools/tilegen/preview.py build/game/DATA /work/previews/tiles

How the sets are made: paint.py holds seamless ground textures (speckle, tufts, stones, slabs,
bricks, planks, water, lava, ice, marble, metal, mosaic), the edge blend of two grounds (a shore
line that wanders by a pixel or two and continues across tile borders, with its n s e w sides,
outer corners and inner corners), the sixteen wall pieces (a wall seen from above with an
outline wherever it meets the floor, lit on the north and west, with a front face on the south),
and procedural doors, stairs, bridges, fences, cables, pressure plates and the save sigil;
sprites.py holds hand-drawn objects whose colours are roles that each set maps to its own
palette. Below, each set names its tiles in index order.

Tile names start with their kind, which tells a map whether the hero walks on it:
  walk on:  floor- path- grass- door- stairs- bridge- save-point deco-
  blocked:  wall- water- lava- ice- pit- tree- pillar- furniture- chest- sign block-
The main ground of a set is its tile 0. A pool's edge tiles are named after the pool's tile:
water-n has the shore along its north side, water-nw on its north and west (the pool's top-left
corner), water-inner-nw only in its north-west corner (where the shore turns inwards).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import paint as P  # noqa: E402
from sprites import S  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
HEXD = '0123456789ABCDEF'

BASE_ROLES = dict(a=7, b=15, c=8, d=6, e=14, f=0, g=14, h=15, i=8, j=7, p=4, q=1, r=2)


class TileSet:
    def __init__(self, letter, title, count, roles):
        self.letter, self.title, self.count = letter, title, count
        self.roles = dict(BASE_ROLES)
        self.roles.update(roles)
        self.tiles = []
        self.shadow = None

    def add(self, name, tile):
        assert all(len(r) == 16 for r in tile) and len(tile) == 16, name
        assert name not in [n for n, _ in self.tiles], name
        self.tiles.append((name, tile))

    def addall(self, pairs):
        for n, t in pairs:
            self.add(n, t)

    def sprite(self, name, art, ground, roles=None, outline=0, shadow='set', dx=0, dy=0):
        r = dict(self.roles)
        if roles:
            r.update(roles)
        sh = self.shadow if shadow == 'set' else shadow
        self.add(name, P.put(ground, S[art] if art in S else art, r, outline, sh, dx, dy))


# ---------------------------------------------------------------- shared skeleton

def skeleton(ts, g, second, liquid, wall, door, extras_before_walls=()):
    """Adds the pieces every set has, in index order:
    grounds (4), the second ground and its variant (2) with its 8 edges, the pool (2) with its 12
    edges, the two bridges, the 16 wall pieces and 2 wall variants, 3 doors, 2 stairs, save point,
    sign, 2 chests. Returns nothing; the set then adds its own tiles."""
    ts.addall(g)
    ground = g[0][1]
    sname, stile, svname, svtile, sbank, srim = second
    ts.add(sname, stile)
    ts.add(svname, svtile)
    ts.addall(P.edge_set(sname, stile, ground, depth=4, bank=sbank, rim=srim,
                         which=P.EDGE_NAMES[:8]))
    lname, ltile, lvname, lvtile, lbank, lrim, lground = liquid
    lg = lground if lground is not None else ground
    ts.add(lname, ltile)
    ts.add(lvname, lvtile)
    ts.addall(P.edge_set(lname, ltile, lg, depth=4, bank=lbank, rim=lrim))
    for n, t in extras_before_walls:
        ts.add(n, t)
    wprefix, wtex, wout, wlight, wface, wdark, variants = wall
    pieces = P.wall_set(wprefix, wtex, wout, wlight, wface, wdark)
    ts.addall(pieces)
    for n, t in variants:
        ts.add(n, t)
    run = dict(pieces)[wprefix + '-h']
    wood, light, dark, metal, metal_light, glow = door
    ts.add('door', P.carve_door(run, 'closed', wood, light, dark, metal, metal_light, glow, wout))
    ts.add('door-open', P.carve_door(run, 'open', wood, light, dark, metal, metal_light, glow, wout))
    ts.add('door-locked', P.carve_door(run, 'locked', wood, light, dark, metal, metal_light, glow,
                                       wout))


def common_objects(ts, ground, stair_shades, save, sign_art='signpost', sign_roles=None):
    ts.add('stairs-down', P.stairs(ground, True, stair_shades))
    ts.add('stairs-up', P.stairs(ground, False, stair_shades))
    ring, light, core, dark = save
    ts.add('save-point', P.save_point(ground, ring, light, core, dark))
    ts.sprite('sign', sign_art, ground, sign_roles)
    ts.sprite('chest', 'chest', ground)
    ts.sprite('chest-open', 'chest-open', ground)


def wall_variant(wall_tex, sides, wout, wlight, wface, wdark, art, roles, base_roles):
    piece = P.wall(wall_tex, sides, wout, wlight, wface, wdark)
    r = dict(base_roles)
    r.update(roles)
    return P.put(piece, S[art] if art in S else art, r, outline=None)


# ---------------------------------------------------------------- the sets

def set_a():
    ts = TileSet('A', 'Roud Town and Castle', 85,
                 dict(a=7, b=15, c=8, d=6, e=14, f=0, g=14, h=15, i=8, j=7))
    ts.shadow = 7
    snow = P.speckle(15, [(7, 6), (11, 3)], seed=1)
    g = [('floor-snow', snow),
         ('floor-snow-drift', P.tufts(P.speckle(15, [(7, 4)], 2), 3, 5, 15, 7)),
         ('floor-snow-tracks', P.overlay(snow, """
................
..7.............
.77.............
.......7........
......77........
................
..7.............
.77.............
.......7........
......77........
................
..7.............
.77.............
.......7........
......77........
................""", {}))]

    cob = P.voronoi(5, 9, 7, 8, shade=None)
    cob2 = P.voronoi(6, 9, 7, 8)
    for y in range(16):
        for x in range(16):
            if cob2[y][x] == 7 and P.h(x, y, 9) < 14:
                cob2[y][x] = 15
    water = P.waves(1, 9, seed=1, deep=0)
    water2 = P.waves(1, 11, seed=3, count=4)
    iced = P.ice(11, 15, 9, seed=2)
    wall_tex = P.blocks(7, 8, 15, 8, seed=2)
    wout, wlight, wface, wdark = 0, 15, 8, 0
    br = ts.roles
    variants = [
        ('wall-window', wall_variant(wall_tex, 'ns', wout, wlight, wface, wdark, """
................
................
................
....00000000....
....0bbbbbb0....
....0b1991b0....
....0b9119b0....
....0bbbbbb0....
....0b1911b0....
....0b9191b0....
....00000000....
................
................
................
................
................""", {}, br)),
        ('wall-banner', wall_variant(wall_tex, 'ns', wout, wlight, wface, wdark, 'banner',
                                     dict(a=1, b=9, c=0, g=14), br)),
    ]
    skeleton(ts, g,
             ('path', cob, 'path-worn', cob2, 8, None),
             ('water', water, 'water-icy', water2, 7, 15, None),
             ('wall', wall_tex, wout, wlight, wface, wdark, variants),
             (6, 14, 0, 8, 7, 14),
             extras_before_walls=[('bridge', P.bridge(water, False, 6, 14, 0, 8)),
                                  ('bridge-v', P.bridge(water, True, 6, 14, 0, 8))])
    floor = P.planks(6, 0, 14, seed=3)
    common_objects(ts, snow, [15, 7, 8, 0], (9, 11, 15, None))
    inside = P.flags(7, 8, 15, seed=3)
    ts.add('floor-planks', floor)
    ts.add('floor-flags', inside)
    ts.add('floor-carpet', P.rug(inside, 4, 14, 12))
    # houses: roofs heavy with snow, a timber front
    roof = P.blank(4)
    for y in range(16):
        for x in range(16):
            if y % 4 == 3:
                roof[y][x] = 0
            elif (x + (2 if (y // 4) % 2 else 0)) % 4 == 0:
                roof[y][x] = 0 if y % 4 == 2 else 12
            elif y % 4 == 0:
                roof[y][x] = 12
    ts.add('block-roof', roof)
    roof_snow = P.copy(roof)
    for y in range(16):
        for x in range(16):
            if y < 6 + P.wob(x) or (P.h(x, y, 4) < 30 and y < 9):
                roof_snow[y][x] = 15 if (y < 5 or P.dither(x, y)) else 7
    ts.add('block-roof-snow', roof_snow)
    ridge = P.copy(roof_snow)
    for x in range(16):
        ridge[0][x] = 0
        ridge[1][x] = 15
        ridge[2][x] = 7
    house = P.blank(14)
    for y in range(16):
        for x in range(16):
            if y in (0, 15) or x in (0, 15, 7, 8) and x in (0, 15):
                house[y][x] = 6
            elif (x + (y // 8) * 4) % 8 == 0:
                house[y][x] = 6
            elif y in (7, 8):
                house[y][x] = 6
            elif P.h(x, y, 2) < 8:
                house[y][x] = 7
    ts.add('wall-house', house)
    ts.add('wall-house-window', P.put(house, """
................
................
................
...0000000000...
...0b9910990b...
...0b9110910b...
...0b0000000b...
...0b1910999b...
...0b9110199b...
...0000000000...
..666666666666..
................
................
................
................
................""", br, outline=None))
    hd = P.carve_door(house, 'closed', 6, 14, 0, 8, 7, 14, 0)
    ts.add('door-house', hd)
    ts.sprite('tree-pine', S['pine'].replace('.b', '.F') if False else 'pine', snow,
              dict(a=2, b=15, c=0, d=6, f=0))
    ts.sprite('tree-snowy', 'tree', snow, dict(a=7, b=15, c=8, d=6, f=0))
    ts.sprite('tree-bare', 'tree-dead', snow, dict(d=6, e=14, f=8))
    ts.sprite('block-snowman', 'snowman', snow, outline=None)
    ts.sprite('block-rock', 'rock', snow, dict(a=7, b=15, c=8))
    ts.sprite('block-well', 'well', inside, dict(a=7, b=15, c=8, d=6, e=14, f=0, i=8))
    ts.sprite('pillar', 'pillar', inside, dict(a=7, b=15, c=8))
    ts.sprite('block-statue', 'statue', snow, dict(a=7, b=15, c=8))
    ts.add('block-fence', P.fence(snow, False, 6, 14, 0))
    ts.sprite('block-stall', 'stall', cob, dict(p=4, q=14, r=12))
    ts.sprite('block-lamp', 'lantern-post', snow, dict(g=14, h=15))
    ts.sprite('furniture-table', 'table', floor)
    ts.sprite('furniture-chair', 'chair', floor)
    ts.sprite('furniture-bed', 'bed', floor, dict(a=1, b=9, c=0))
    ts.sprite('furniture-shelf', 'shelf', floor)
    ts.sprite('furniture-barrel', 'barrel', floor)
    ts.sprite('furniture-crate', 'crate', floor)
    ts.sprite('furniture-counter', 'counter', floor)
    ts.sprite('furniture-fireplace', 'fireplace', inside, dict(a=7, b=15, c=8, g=12, h=14))
    ts.sprite('furniture-throne', """
...cccccccccc...
...cgggggggggc..
...cgaaaaaaagc..
...cgabbbbbagc..
...cgabaaaaagc..
...cgabaaaaagc..
..ccgabaaaaagcc.
.cggcgabaaaagcgc
.cgaacccccccaagc
.cgaabbbbbbbaagc
.cgaaaaaaaaaaagc
.ccccccccccccccc
..cg.........gc.
..cc.........cc.
................
................""", P.rug(inside, 4, 14, 12), dict(a=4, b=12, c=0, g=14))
    ts.sprite('deco-snow-bank', """
................
................
................
................
................
................
................
................
.....bbbb.......
...bbbbbbbb.....
..bbbbbbbbbbb...
.bbbbbbbbbbbbbb.
.abbbabbbbbaab..
..aaaaaaaaaaa...
................
................""", snow, dict(a=7, b=15), outline=7)
    return ts


def grass_tex(base, light, dark, seed, count=7, dots=None):
    t = P.speckle(base, dots or [], seed)
    return P.tufts(t, seed, count, light, dark)


def furrows(base, ridge, dark, seed=1):
    t = P.blank(base)
    for y in range(16):
        for x in range(16):
            if y % 4 == 0:
                t[y][x] = ridge
            elif y % 4 == 3:
                t[y][x] = dark
            elif P.h(x, y, seed) < 10:
                t[y][x] = dark
    return t


def crops(base, stalk, ear, seed=1):
    t = furrows(base, 6, 0, seed)
    for y in range(16):
        for x in range(16):
            if y % 4 in (1, 2) and (x + (y // 4)) % 3 != 2:
                t[y][x] = stalk if y % 4 == 2 else ear
    return t


def rock_tex(base, light, dark, seed):
    t = P.voronoi(seed, 7, base, dark)
    for y in range(16):
        for x in range(16):
            if t[y][x] == base and t[(y - 1) % 16][x] == dark and P.h(x, y, seed) < 70:
                t[y][x] = light
            elif t[y][x] == base and P.h(x, y, seed + 3) < 7:
                t[y][x] = dark
    return t


def set_b():
    ts = TileSet('B', 'Norvanian Fields and Dragon Mountain', 85,
                 dict(a=2, b=10, c=0, d=6, e=14, f=0))
    ts.shadow = 0
    grass = grass_tex(2, 10, 0, 1)
    g = [('grass', grass),
         ('grass-flowers', P.put(grass_tex(2, 10, 0, 2, 4), S['flowers'], dict(a=10, g=14, p=12, q=15, r=13), outline=None)),
         ('grass-clover', grass_tex(2, 10, 0, 3, 12, [(10, 6)])),
         ('grass-tall', P.overlay(grass_tex(2, 10, 0, 4, 3), S['reeds'], dict(a=10, d=14)))]
    dirt = P.speckle(6, [(14, 5), (8, 6), (0, 2)], 2)
    dirt2 = P.tufts(P.speckle(6, [(14, 4), (8, 9)], 5), 6, 3, 8, 0)
    water = P.waves(1, 9, seed=2, deep=3)
    water2 = P.waves(3, 11, seed=4, count=7)
    mount = rock_tex(6, 14, 0, 3)
    skeleton(ts, g,
             ('path', dirt, 'path-ruts', dirt2, 0, None),
             ('water', water, 'water-rapids', water2, 6, 9, None),
             ('wall', mount, 0, 14, 8, 0,
              [('wall-vines', P.put(P.wall(mount, 'ns', 0, 14, 8, 0), S['fern'], dict(a=2, c=10), None)),
               ('wall-ledge', P.put(P.wall(mount, 's', 0, 14, 8, 0), S['rocks'], dict(a=6, b=14, c=8), 0))]),
             (6, 14, 0, 8, 7, 14),
             extras_before_walls=[('bridge', P.bridge(water, False, 6, 14, 0, 0)),
                                  ('bridge-v', P.bridge(water, True, 6, 14, 0, 0))])
    common_objects(ts, grass, [10, 2, 8, 0], (14, 15, 15, None))
    ts.add('floor-field', furrows(6, 14, 8, 2))
    ts.add('grass-wheat', crops(6, 6, 14, 3))
    ts.add('grass-wheat-green', crops(6, 2, 10, 4))
    mroad = P.speckle(8, [(7, 8), (6, 6), (0, 3)], 7)
    ts.add('floor-mountain', mroad)
    lair = rock_tex(8, 7, 0, 9)
    ts.add('floor-lair', lair)
    ts.add('floor-lair-coins', P.put(lair, """
................
.....e..........
............g...
..g.......e.....
................
.......g........
.............e..
...e............
.........g......
................
.g....e.........
...........g....
.....g..........
..........e.....
................
................""", dict(e=14, g=6), outline=None))
    ts.add('floor-scorched', P.speckle(0, [(8, 25), (4, 5), (6, 6)], 11))
    ts.sprite('block-gold-hoard', 'gold', lair, dict(g=14, h=15))
    ts.sprite('block-dragon-egg', 'egg', lair, dict(a=2, b=10, c=0, g=14, h=15))
    ts.sprite('block-dragon-bones', 'dragon-bones', lair, outline=0)
    ts.sprite('deco-skull', 'skull', lair, outline=0)
    ts.sprite('tree', 'tree', grass)
    ts.sprite('tree-pine', 'pine', mroad, dict(a=2, b=10, c=0))
    ts.sprite('block-bush', 'bush', grass)
    ts.sprite('block-rock', 'rock', mroad, dict(a=7, b=15, c=8))
    ts.sprite('block-rocks', 'rocks', mroad, dict(a=6, b=14, c=8))
    ts.sprite('block-haystack', 'haystack', grass)
    ts.add('block-fence', P.fence(grass, False, 6, 14, 0))
    ts.add('block-fence-v', P.fence(grass, True, 6, 14, 0))
    thatch = P.blank(6)
    for y in range(16):
        for x in range(16):
            if (x * 3 + y * 5 + P.h(x, 0, 2) // 20) % 7 == 0:
                thatch[y][x] = 14
            elif y % 5 == 4 and P.dither(x, y):
                thatch[y][x] = 0
    ts.add('block-roof-thatch', thatch)
    farm = P.bricks(7, 8, 15, seed=2)
    for y in (0, 15):
        for x in range(16):
            farm[y][x] = 6
    ts.add('wall-farmhouse', farm)
    ts.add('door-farmhouse', P.carve_door(farm, 'closed', 6, 14, 0, 8, 7, 14, 0))
    ts.sprite('block-well', 'well', grass, dict(a=7, b=15, c=8, d=6, e=14, f=0, i=8))
    floor = P.planks(6, 0, 14, seed=5)
    ts.add('floor-planks', floor)
    ts.sprite('furniture-table', 'table', floor)
    ts.sprite('furniture-bed', 'bed', floor, dict(a=4, b=12, c=0))
    ts.sprite('furniture-barrel', 'barrel', floor)
    ts.sprite('furniture-crate', 'crate', floor)
    return ts


def set_c():
    ts = TileSet('C', 'Great Plain and Ice Shrine', 85,
                 dict(a=11, b=15, c=3, d=6, e=14, f=0, g=11, h=15, i=9, j=15))
    ts.shadow = None
    steppe = grass_tex(2, 14, 6, 11, 6, [(6, 5)])
    g = [('grass-steppe', steppe),
         ('grass-steppe-dry', grass_tex(6, 14, 2, 12, 8, [(2, 8), (14, 3)])),
         ('grass-steppe-tufts', grass_tex(2, 10, 6, 13, 12, [(6, 4)])),
         ('grass-steppe-stones', P.put(grass_tex(2, 14, 6, 14, 4, [(6, 5)]), """
................
................
..........87....
..........88....
................
...7............
..878...........
...8............
................
................
.........7......
........787.....
.........8......
................
..78............
..88............""", {}, outline=None))]
    trail = P.speckle(6, [(14, 8), (2, 4)], 9)
    trail2 = P.tufts(P.speckle(6, [(14, 5), (8, 4)], 10), 11, 4, 14, 2)
    icef = P.ice(11, 15, 3, seed=3)
    water = P.waves(1, 11, seed=5, deep=0, count=5)
    slush = P.speckle(1, [(9, 20), (15, 8), (11, 6)], 4)
    walltex = P.blocks(11, 3, 15, 9, seed=4)
    skeleton(ts, g,
             ('path', trail, 'path-stony', trail2, 8, None),
             ('water', water, 'water-slush', slush, 9, 15, icef),
             ('wall-ice', walltex, 1, 15, 9, 3,
              [('wall-ice-icicles', P.put(P.wall(walltex, 'ns', 1, 15, 9, 3), S['icicles'],
                                          dict(a=9, b=15, c=3), outline=None, dy=10)),
               ('wall-ice-rune', P.put(P.wall(walltex, 'ns', 1, 15, 9, 3), """
................
................
................
.......99.......
......9..9......
.....9.99.9.....
.....9.99.9.....
......9..9......
.......99.......
................
................
................
................
................
................
................""", {}, outline=None))]),
             (3, 11, 1, 9, 15, 15),
             extras_before_walls=[('bridge', P.bridge(water, False, 6, 14, 0, 8)),
                                  ('bridge-v', P.bridge(water, True, 6, 14, 0, 8))])
    common_objects(ts, icef, [15, 11, 3, 1], (9, 15, 15, 1), 'plaque', dict(a=9, b=15, c=1))
    ts.add('floor-ice', icef)
    ts.add('floor-ice-cracked', P.overlay(icef, """
................
................
.....3..........
......3.........
......3.........
.......3...3....
........333.....
.......3.3......
......3...3.....
.....3.....3....
....3.......3...
...3.........3..
................
................
................
................""", {}))
    ts.add('floor-ice-tiles', P.flags(11, 3, 15, seed=6, dots=[(9, 4)]))
    ts.add('floor-ice-mosaic', P.checker(11, 9, 4, grout=3))
    ts.add('floor-snow', P.speckle(15, [(7, 5), (11, 5)], 7))
    ts.add('floor-frost', P.speckle(11, [(15, 18), (9, 5)], 8))
    ts.sprite('ice-block', 'ice-block', icef, dict(a=9, b=11, c=1), outline=None)
    ts.sprite('ice-crystal', 'crystal', icef, dict(a=11, b=15, c=1))
    ts.sprite('ice-spire', 'stalagmite', icef, dict(a=9, b=15, c=1))
    ts.sprite('pillar-ice', 'pillar', icef, dict(a=11, b=15, c=3))
    ts.sprite('block-ice-statue', 'statue', icef, dict(a=11, b=15, c=3))
    ts.sprite('block-ice-altar', 'altar', icef, dict(a=11, b=15, c=3, g=9, h=15, i=1, p=9))
    ts.sprite('block-frozen-tree', 'tree-dead', steppe, dict(d=9, e=15, f=1))
    ts.sprite('tree-steppe', 'tree', steppe, dict(a=2, b=10, c=0, d=6, f=0))
    ts.sprite('block-bush', 'bush', steppe, dict(a=6, b=14, c=0))
    ts.sprite('block-rock', 'rock', steppe, dict(a=7, b=15, c=8))
    ts.sprite('block-tent', 'tent', steppe, dict(d=4, e=12, f=0))
    ts.sprite('block-campfire', 'firepit', steppe, dict(a=7, b=15, c=8, d=6, f=0, g=12, h=14))
    ts.sprite('deco-bones', 'bones', steppe, outline=None)
    ts.sprite('block-ice-brazier', 'brazier', icef, dict(g=9, h=15, i=1, j=11))
    ts.sprite('pillar-ice-broken', 'pillar-broken', icef, dict(a=11, b=15, c=3))
    ts.sprite('block-cairn', 'rocks', steppe, dict(a=7, b=15, c=8))
    ts.sprite('block-monolith', 'obelisk', steppe, dict(a=8, b=7, c=0, g=3))
    ts.add('grass-steppe-flowers', P.put(steppe, S['flowers'], dict(a=6, g=14, p=13, q=15, r=9), outline=None))
    ts.sprite('block-ice-idol', 'idol', icef, dict(a=9, b=15, c=1, g=11))
    ts.add('deco-frost-rune', P.overlay(icef, """
................
................
.......99.......
......9FF9......
.....9F99F9.....
....9F9..9F9....
...9F9....9F9...
..9F9..99..9F9..
..9F9..99..9F9..
...9F9....9F9...
....9F9..9F9....
.....9F99F9.....
......9FF9......
.......99.......
................
................""", {}))
    ts.add('floor-ice-dark', P.ice(3, 11, 1, seed=9))
    ts.sprite('ice-spikes', 'spikes', icef, dict(i=9, j=15), outline=1)
    return ts


def set_d():
    ts = TileSet('D', 'Crystal Cavern and Spring', 85,
                 dict(a=8, b=7, c=0, d=6, e=14, f=0, g=11, h=15))
    ts.shadow = 0
    cave = P.speckle(8, [(7, 6), (0, 6)], 21)
    g = [('floor-cave', cave),
         ('floor-cave-pebbles', P.put(cave, S['rocks'].replace('c', 'o'), dict(a=7, b=15, o=0), outline=None)),
         ('floor-cave-moss', P.speckle(8, [(7, 4), (0, 4), (2, 14), (10, 4)], 22)),
         ('floor-cave-cracks', P.overlay(cave, """
................
...0............
....0...........
....0.0.........
.....0..........
.....0..........
......0.....0...
......00...0....
.......0..0.....
........00......
........0.......
.......0........
................
................
................
................""", {}))]
    sand = P.speckle(6, [(14, 12), (8, 5)], 23)
    sand2 = P.speckle(14, [(6, 20), (15, 5)], 24)
    spring = P.waves(3, 11, seed=6, deep=1)
    spring2 = P.waves(3, 15, seed=7, count=4, deep=11)
    rock = rock_tex(8, 7, 0, 25)
    cr = dict(a=5, b=13, c=0, g=11)
    skeleton(ts, g,
             ('floor-sand', sand, 'floor-sand-light', sand2, 0, None),
             ('water', spring, 'water-glowing', spring2, 0, 11, None),
             ('wall', rock, 0, 7, 8, 0,
              [('wall-crystal', P.put(P.wall(rock, 's', 0, 7, 8, 0), S['crystal'], dict(a=3, b=11, c=1), 0)),
               ('wall-crystal-pink', P.put(P.wall(rock, 'ns', 0, 7, 8, 0), S['crystal'], cr, 0))]),
             (6, 14, 0, 8, 7, 11),
             extras_before_walls=[('bridge', P.bridge(spring, False, 6, 14, 0, 8)),
                                  ('bridge-v', P.bridge(spring, True, 6, 14, 0, 8))])
    common_objects(ts, cave, [7, 8, 0, 0], (11, 15, 15, 3), 'plaque', dict(a=7, b=15, c=8))
    crystal_floor = P.voronoi(27, 6, 1, 3)
    for y in range(16):
        for x in range(16):
            if crystal_floor[y][x] == 1 and P.h(x, y, 5) < 10:
                crystal_floor[y][x] = 9
    ts.add('floor-crystal', crystal_floor)
    ts.add('floor-crystal-glow', P.speckle(1, [(9, 15), (11, 6), (15, 2)], 28))
    ts.sprite('block-crystal', 'crystal', cave, dict(a=3, b=11, c=1))
    ts.sprite('block-crystal-pink', 'crystal', cave, cr)
    ts.sprite('block-crystal-green', 'crystal-big', cave, dict(a=2, b=10, c=0, h=15))
    ts.sprite('block-crystal-big', 'crystal-big', cave, dict(a=3, b=11, c=1, h=15))
    ts.sprite('deco-shards', """
................
................
...b............
..ba........b...
..a........ba...
..........ba....
................
................
.......b........
......ba........
......a.....b...
...........ba...
...b.......a....
..ba............
................
................""", cave, dict(a=3, b=11), outline=None)
    ts.sprite('block-stalagmite', 'stalagmite', cave, dict(a=8, b=7, c=0))
    ts.sprite('block-rocks', 'rocks', cave, dict(a=8, b=7, c=0))
    ts.sprite('block-boulder', 'rock', cave, dict(a=7, b=15, c=8))
    ts.sprite('deco-mushrooms', 'mushrooms', cave, dict(p=5, e=7))
    ts.sprite('deco-glow-mushrooms', 'mushrooms', cave, dict(p=11, e=3))
    ts.sprite('pillar-crystal', 'pillar', cave, dict(a=3, b=11, c=1))
    ts.sprite('pillar-rock', 'stalagmite', cave, dict(a=7, b=15, c=8))
    ts.sprite('water-spring', """
................
................
.....b...b......
......b.b.......
....b..b..b.....
.....baaab......
....baFFFab.....
....aFFbFFa.....
....baFFFab.....
.....baaab......
....b.....b.....
................
................
................
................
................""", spring, dict(a=11, b=15), outline=None)
    ts.add('water-fall', [[(11 if (x * 3 + y * 2 + (x % 3) * 5) % 7 < 2 else (15 if (x + y * 3) % 11 == 0 else 3)) for x in range(16)] for y in range(16)])
    ts.sprite('deco-bones', 'bones', cave, outline=None)
    ts.sprite('block-minecart', """
................
................
................
..ffffffffffff..
..faaaaaaaaaaf..
..fa77777777af..
..fa7B3BB3B7af..
..faaaaaaaaaaf..
..faaaaaaaaaaf..
..ffffffffffff..
...f00f..f00f...
...0..0..0..0...
...f00f..f00f...
................
................
................""", P.overlay(cave, """
................
................
................
................
................
................
................
................
................
................
................
6666666666666666
................
6666666666666666
................
................""", {}), dict(a=8, f=0))
    ts.add('floor-rails', P.overlay(cave, """
.6............6.
.66666666666666.
.6............6.
.6............6.
.6............6.
.66666666666666.
.6............6.
.6............6.
.6............6.
.66666666666666.
.6............6.
.6............6.
.6............6.
.66666666666666.
.6............6.
.6............6.""", {}))
    ts.sprite('furniture-crate', 'crate', cave)
    ts.sprite('block-lantern', 'lantern-post', cave, dict(g=11, h=15))
    ts.add('floor-cave-wet', P.put(cave, """
................
................
................
...3333.........
..311113........
..31111113......
...3311113......
.....3333.......
................
................
..........333...
.........31113..
.........3333...
................
................
................""", {}, outline=None))
    ts.sprite('block-crystal-column', 'obelisk', cave, dict(a=3, b=11, c=1, g=15))
    ts.sprite('block-web', 'web', cave, outline=None)
    ts.sprite('deco-skull', 'skull', cave, outline=0)
    ore = P.copy(S['rock'])
    ts.sprite('block-ore', S['rock'].replace('aaaa', 'agaa'), cave, dict(a=8, b=7, c=0, g=14))
    ts.sprite('furniture-barrel', 'barrel', cave)
    ts.sprite('block-spring-idol', 'idol', cave, dict(a=3, b=11, c=1, g=15))
    return ts


SETS = {'A': set_a, 'B': set_b, 'C': set_c, 'D': set_d}


def write(ts, old):
    path = os.path.join(ROOT, 'data', 'tilesets', ts.letter + '.txt')
    lines = ['# Tileset %s: %s. %d tiles in index order, each a name and 16 rows of 16 colours'
             % (ts.letter, ts.title, ts.count),
             '# (hex digits, VGA colours 0-15). Drawn by tools/tilegen/tilegen.py and touched up',
             '# by hand; a tile whose note line says "kept" after its index ("# 07 kept") is left',
             '# as it stands here when the generator is run again.', '']
    for i, (name, tile) in enumerate(ts.tiles):
        kept = old.get(name)
        if kept is not None:
            lines.append('# %02d kept' % i)
            tile = kept
        else:
            lines.append('# %02d' % i)
        lines.append('%s draw' % name)
        for row in tile:
            lines.append(''.join(HEXD[c] for c in row))
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def kept_tiles(letter):
    path = os.path.join(ROOT, 'data', 'tilesets', letter + '.txt')
    out = {}
    if not os.path.exists(path):
        return out
    lines = open(path).read().split('\n')
    for i, line in enumerate(lines):
        if line.startswith('# ') and line.endswith(' kept'):
            name = lines[i + 1].split()[0]
            out[name] = [[int(ch, 16) for ch in lines[i + 2 + r]] for r in range(16)]
    return out


def main():
    letters = sys.argv[1] if len(sys.argv) > 1 else ''.join(sorted(SETS))
    for L in letters:
        ts = SETS[L]()
        if len(ts.tiles) != ts.count:
            print('%s: %d tiles, wants %d' % (L, len(ts.tiles), ts.count))
        write(ts, kept_tiles(L))
        print('%s: %d tiles written' % (L, len(ts.tiles)))


if __name__ == '__main__':
    main()
