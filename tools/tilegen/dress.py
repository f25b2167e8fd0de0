#!/usr/bin/env python3
"""Dresses the rows of the maps from their tilesets, so that every square shows its own ground.

  python3 tools/tilegen/dress.py [--check] [CODES]      (from the repository's top folder)

A map is drawn (data/maps/<code>.txt, its `row` and `legend` lines) with plain names: a prop
(a tree, a shelf, a sign, the save point) wherever it stands, the grounds as they lie. The dresser
then chooses each square's tile as the tileset has it drawn, and rewrites the rows:

- a prop stands on the ground around it: where that is not the ground the prop is drawn on in
  the set, the square takes the set's tile "PROP-on-GROUND" (tilegen.py lays the prop over
  that ground), and a missing one is named, so that it can be added to the set;
- a sign takes the kind of the thing read there (a notice, a plaque, a carving, a book), from
  the words the story index gives its passage: "sign-notice", "sign-plaque", ...;
- where two grounds of the map's EDGES meet, the squares of the first take the edge tiles whose
  outer side shows the second (a corner where two sides meet; a square the twelve edge tiles
  cannot draw, such as a strip between two sides, becomes the second ground);
- the main ground is varied with the set's variants of it (SCATTER), so that its speckle does
  not repeat every 16 pixels.

Everything the dresser chose it takes back first, so running it again changes nothing, and it
can be run again after the rows were redrawn by hand. It never changes which squares can be
walked on (it checks), nor a square whose legend gives a role (an exit), nor any other line.
New legend lines take unused characters; legend lines the dresser made and no row uses go.
--check changes nothing and exits 1 when a map is not dressed as it would dress it.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import paint  # noqa: E402
import tilegen  # noqa: E402

ROOT = tilegen.ROOT
WALK_KINDS = ('floor', 'path', 'grass', 'door', 'stairs', 'bridge', 'save', 'deco')
GROUND_KINDS = ('floor', 'grass', 'path')

# map code: the main ground, its variants and the share of squares (percent) that take one;
# the pairs of grounds that meet with an edge (the first drawn with the second on its sides)
DRESS = {
    'M': dict(scatter=('floor-snow', ['floor-snow-drift', 'floor-snow-twigs'], 40), edges=[]),
    'B': dict(scatter=('grass', ['grass-clover', 'grass-2'], 45),
              edges=[('floor-mountain', 'grass')]),
    'C': dict(scatter=('grass-steppe', ['grass-steppe-dry', 'grass-steppe-tufts'], 40),
              edges=[('floor-snow', 'grass-steppe')]),
    'H': dict(scatter=('grass-dark', ['grass-thorns'], 40),
              edges=[('floor-mud', 'grass-dark')]),
    'I': dict(scatter=('grass-alpine', ['grass-alpine-2', 'grass-alpine-3'], 45), edges=[]),
}

EDGE_SIDES = ['n', 's', 'e', 'w', 'nw', 'ne', 'sw', 'se',
              'inner-nw', 'inner-ne', 'inner-sw', 'inner-se']

# the words of a sign's passage (the story index's WHO) that say what kind of thing it is
SIGN_KINDS = [('chest', ('chest',)),
              ('notice', ('notice', 'rates', 'warning', 'labels')),
              ('book', ('book', 'ledger', 'map')),
              ('plaque', ('plaque', 'gate', 'door')),
              ('carving', ('carving', 'stone', 'cairn', 'waystone', 'marker', 'grave'))]

# the characters new legend lines take, the rarer first
LEGEND_CHARS = ('0123456789!$%&()*+-/:;<=>?@[]^_`{|}~\'",.'
                'zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA')


def hsh(x, y, seed):
    v = (x * 73856093 ^ y * 19349663 ^ seed * 83492791) & 0xFFFFFFFF
    v ^= v >> 13
    v = (v * 0x5BD1E995) & 0xFFFFFFFF
    v ^= v >> 15
    return v % 100


def kind(name):
    return name.split('-')[0]


class Map:
    def __init__(self, code):
        self.code = code
        self.path = os.path.join(ROOT, 'data', 'maps', code + '.txt')
        self.lines = open(self.path).read().split('\n')
        self.legend = {}   # character -> (tile word, role words)
        for line in self.lines:
            w = line.split()
            if w and w[0] == 'tileset':
                self.letter = chr(64 + int(w[1]))
            elif w and w[0] == 'legend':
                self.legend[w[1]] = (w[2], w[3:])
        self.rows = [line[4:] for line in self.lines if line.startswith('row ')]


def sign_words(m):
    """The story index's words for each sign square of the map: (column, row) -> WHO, from the
    sign statements that name their passage (a statement without one keeps the plain sign)."""
    index = []
    for line in open(os.path.join(ROOT, 'data', 'story-index.txt')):
        w = line.split()
        if len(w) >= 4 and w[0] == m.code and w[2] == 'sign':
            index.append((int(w[1]), ' '.join(w[3:])))
    by_passage = dict(index)
    out = {}
    for line in m.lines:
        w = line.split()
        if not w or w[0] != 'sign' or len(w) < 3:
            continue
        spot = (int(w[1]), int(w[2]))
        if len(w) >= 4 and w[3].isdigit():
            out[spot] = ' '.join(w[4:]) or by_passage.get(int(w[3]), '')
    return out


def sign_kind(words):
    words = words.lower()
    for name, keys in SIGN_KINDS:
        if any(k in words for k in keys):
            return name
    return None


def dress(code, check=False):
    m = Map(code)
    dressing = DRESS[code]
    ts = tilegen.SETS[m.letter]()
    names = [n for n, _ in ts.tiles]
    tiles = dict(ts.tiles)

    def resolve(word):
        if word in names:
            return word
        for n in names:
            if n.startswith(word + '-'):
                return n
        if word.isdigit() and int(word) < len(names):
            return names[int(word)]
        raise SystemExit('%s: legend names no tile "%s"' % (m.path, word))

    # the ground each prop is drawn on in the set
    base = {}
    for p, lay in ts.props.items():
        # a prop that covers its square whole stands on any ground
        base[p] = 'any' if lay(paint.blank(0)) == lay(paint.blank(15)) else ts.base(p)
    main, variants, _ = dressing['scatter']
    for v in variants:
        if v not in names:
            print('%s: no variant %s of %s' % (code, v, main))
    variants = [v for v in variants if v in names]
    edges = dressing['edges']
    edge_of = {}
    for inner, outer in edges:
        for side in EDGE_SIDES:
            edge_of[inner + '-' + side] = inner

    def undressed(name):
        """What the dresser would have chosen this from."""
        if '-on-' in name:
            name = name.split('-on-')[0]
        if name.startswith('sign-'):
            name = 'sign'
        if name in edge_of:
            return edge_of[name]
        if name in variants:
            return main
        return name

    rows = [list(r) for r in m.rows]
    h, w = len(rows), len(rows[0])
    fixed = [[bool(m.legend[ch][1]) for ch in r] for r in rows]   # a role: left alone
    grid = [[resolve(m.legend[ch][0]) for ch in r] for r in rows]
    walk_before = [[walkable(m, ch, grid[y][x]) for x, ch in enumerate(r)] for y, r in
                   enumerate(rows)]
    plan = [[grid[y][x] if fixed[y][x] else undressed(grid[y][x]) for x in range(w)]
            for y in range(h)]

    def ground_of_tile(name):
        """The ground a square of this tile shows around its edges, or None."""
        if name in ts.props:
            return None
        if name in edge_of:
            return edge_of[name]
        if name in variants:
            return main
        if kind(name) != 'wall' and (name.split('-', 1)[-1] in EDGE_SIDES or
                                     name.split('-', 2)[-1] in EDGE_SIDES):
            return names[0]       # the edge tiles of a path or a pool show the main ground
        if kind(name) in GROUND_KINDS:
            return name
        return None

    # every prop's ground: the ground most of its neighbours show (the sides count twice)
    ground = [[ground_of_tile(plan[y][x]) for x in range(w)] for y in range(h)]
    for y in range(h):
        for x in range(w):
            p = plan[y][x]
            if p not in ts.props:
                continue
            votes = {}
            for dx, dy, wt in ((1, 0, 2), (-1, 0, 2), (0, 1, 2), (0, -1, 2),
                               (1, 1, 1), (-1, -1, 1), (1, -1, 1), (-1, 1, 1)):
                xx, yy = x + dx, y + dy
                if 0 <= xx < w and 0 <= yy < h and ground[yy][xx] and ground[yy][xx] != 'path':
                    votes[ground[yy][xx]] = votes.get(ground[yy][xx], 0) + wt
            was = grid[y][x].split('-on-')[1] if '-on-' in grid[y][x] else base.get(p)
            if votes:
                best = max(votes.values())
                tops = sorted(g for g, v in votes.items() if v == best)
                ground[y][x] = was if was in tops else tops[0]
            else:
                ground[y][x] = was

    # the edges between grounds
    for inner, outer in edges:
        def cls(x, y):
            if not (0 <= x < w and 0 <= y < h):
                return None
            return ground[y][x]
        changed = True
        while changed:
            changed = False
            for y in range(h):
                for x in range(w):
                    if plan[y][x] != inner or fixed[y][x]:
                        continue
                    side = edge_side(lambda dx, dy: cls(x + dx, y + dy) == outer)
                    if side == 'none' or side and inner + '-' + side not in names:
                        plan[y][x] = outer
                        ground[y][x] = outer
                        changed = True
        for y in range(h):
            for x in range(w):
                if plan[y][x] == inner and not fixed[y][x]:
                    side = edge_side(lambda dx, dy: cls(x + dx, y + dy) == outer)
                    if side:
                        plan[y][x] = inner + '-' + side

    # the signs' kinds
    for (c, r), words in sign_words(m).items():
        if 0 <= r < h and 0 <= c < w and plan[r][c] == 'sign' and not fixed[r][c]:
            k = sign_kind(words)
            if k and 'sign-' + k in names:
                plan[r][c] = 'sign-' + k

    # props over their ground
    missing = {}
    for y in range(h):
        for x in range(w):
            p = plan[y][x]
            if p not in ts.props or fixed[y][x]:
                continue
            g = ground[y][x]
            if g is None or base.get(p) in (g, 'any'):
                continue
            want = p + '-on-' + g
            if want in names:
                plan[y][x] = want
            else:
                missing[want] = missing.get(want, 0) + 1

    # the main ground varied
    for y in range(h):
        for x in range(w):
            if plan[y][x] == main and not fixed[y][x]:
                k = hsh(x, y, ord(code))
                if k < dressing['scatter'][2]:
                    plan[y][x] = variants[k % len(variants)]

    # the rows and the legend
    char_of = {}
    for ch, (word, role) in m.legend.items():
        if not role:
            char_of.setdefault(resolve(word), ch)
    for y in range(h):
        for x in range(w):
            if not fixed[y][x]:
                char_of.setdefault(plan[y][x], None)
    used = set(m.legend)
    new_legend = []
    for name, ch in char_of.items():
        if ch is None:
            ch = next((c for c in LEGEND_CHARS if c not in used), None)
            if ch is None:
                raise SystemExit('%s: no character left for a legend of %s' % (m.path, name))
            used.add(ch)
            char_of[name] = ch
            new_legend.append('legend %s %s' % (ch, name))
    out_rows = [''.join(rows[y][x] if fixed[y][x] else char_of[plan[y][x]] for x in range(w))
                for y in range(h)]
    walk_after = [[walkable(m, rows[y][x], plan[y][x]) for x in range(w)] for y in range(h)]
    for y in range(h):
        for x in range(w):
            if walk_before[y][x] != walk_after[y][x]:
                raise SystemExit('%s: %d %d would change from %s to %s' % (
                    m.path, x, y, grid[y][x], plan[y][x]))
    in_rows = set(''.join(out_rows))
    lines = []
    row_k = 0
    last_legend = max(i for i, l in enumerate(m.lines) if l.startswith('legend '))
    for i, line in enumerate(m.lines):
        if line.startswith('row '):
            lines.append('row ' + out_rows[row_k])
            row_k += 1
            continue
        if line.startswith('legend '):
            wds = line.split()
            name = resolve(wds[2])
            managed = '-on-' in name or name.startswith('sign-') or name in edge_of or \
                name in variants
            if not (managed and wds[1] not in in_rows and len(wds) == 3):
                lines.append(line)
        else:
            lines.append(line)
        if i == last_legend:
            lines.extend(new_legend)
    text = '\n'.join(lines)
    changed = text != '\n'.join(m.lines)
    for want, n in sorted(missing.items()):
        print('%s: no tile %s (%d squares)' % (code, want, n))
    if check:
        if changed:
            print('%s: not dressed (run tools/tilegen/dress.py %s)' % (m.path, code))
        return not changed
    if changed:
        with open(m.path, 'w') as f:
            f.write(text)
    return True


def walkable(m, ch, name):
    role = m.legend[ch][1]
    if role:
        return role[0] in ('walk', 'exit')
    return kind(name) in WALK_KINDS or name == 'save-point'


def edge_side(outer):
    """Which edge tile draws a square whose neighbours at (dx, dy) are the outer ground where
    outer(dx, dy): '' none needed, 'none' no tile can, else the side's name."""
    n, s, e, wst = outer(0, -1), outer(0, 1), outer(1, 0), outer(-1, 0)
    if (n and s) or (e and wst):
        return 'none'
    sides = ('n' if n else '') + ('s' if s else '')
    sides += ('e' if e else '') + ('w' if wst else '')
    if len(sides) == 2:
        far = {'nw': (1, 1), 'ne': (-1, 1), 'sw': (1, -1), 'se': (-1, -1)}[sides]
        return 'none' if outer(*far) else sides
    if len(sides) == 1:
        # a diagonal outside the side's own reach cannot be drawn with it
        d = sides
        bad = {'n': [(-1, 1), (1, 1)], 's': [(-1, -1), (1, -1)],
               'e': [(-1, -1), (-1, 1)], 'w': [(1, -1), (1, 1)]}[d]
        if any(outer(dx, dy) for dx, dy in bad):
            return 'none'
        return d
    corners = [c for c, (dx, dy) in (('nw', (-1, -1)), ('ne', (1, -1)), ('sw', (-1, 1)),
                                     ('se', (1, 1))) if outer(dx, dy)]
    if len(corners) > 1:
        return 'none'
    return 'inner-' + corners[0] if corners else ''


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    check = '--check' in sys.argv
    codes = args[0] if args else ''.join(sorted(DRESS))
    ok = all([dress(c, check) for c in codes])
    sys.exit(0 if ok else 1)


if __name__ == '__main__':
    main()
