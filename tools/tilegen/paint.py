"""The painting kit of the tile generator: seamless ground textures, edge blends, wall pieces,
procedural objects and the sprite compositor. A tile is a list of 16 rows of 16 colours (0-15).

Everything here is deterministic: the same arguments give the same pixels, so re-running the
generator changes nothing unless a rule or a set description changed.
"""

N = 16


def blank(c=0):
    return [[c] * N for _ in range(N)]


def copy(t):
    return [row[:] for row in t]


def h(x, y, seed):
    """A hash of a pixel and a seed, 0-99 (periodic: the coordinates wrap at 16)."""
    v = (seed * 2654435761 ^ (x % N) * 73856093 ^ (y % N) * 19349663) & 0xFFFFFFFF
    v ^= v >> 13
    v = (v * 0x5BD1E995) & 0xFFFFFFFF
    v ^= v >> 15
    return v % 100


def rnd(seed, k, mod):
    return h(k, k * 7 + 3, seed * 31 + 17) * 1000 // 100 % mod if mod else 0


def points(seed, count):
    """Pseudo-random points on the 16x16 torus."""
    out = []
    for k in range(count):
        out.append(((h(k, 1, seed) * 16) // 100, (h(k, 2, seed) * 16) // 100))
    return out


def dither(x, y):
    return (x + y) % 2 == 0


# ---------------------------------------------------------------- grounds (all tile seamlessly)

def speckle(base, dots, seed=1):
    """base, then (colour, percent) pairs sprinkled over it."""
    t = blank(base)
    for k, (c, pct) in enumerate(dots):
        for y in range(N):
            for x in range(N):
                if h(x, y, seed * 11 + k) < pct:
                    t[y][x] = c
    return t


def stamp(t, x, y, pattern, colours):
    """Wrapping stamp: pattern rows of chars, '.' skips, digits index into colours."""
    for dy, row in enumerate(pattern):
        for dx, ch in enumerate(row):
            if ch != '.':
                t[(y + dy) % N][(x + dx) % N] = colours[int(ch)]


def tufts(t, seed, count, light, dark):
    for k, (x, y) in enumerate(points(seed, count)):
        if k % 3 == 2:
            stamp(t, x, y, ["0.0", ".1."], [light, dark])
        else:
            stamp(t, x, y, ["0.", ".1"] if k % 2 else [".0", "1."], [light, dark])
    return t


def cell_gaps(seed, count):
    """For each pixel, how much nearer it lies to the nearest of count points on the torus than
    to the next nearest (squared distances): small along the borders between their cells."""
    pts = points(seed, count)
    gaps = [[0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            ds = []
            for (px, py) in pts:
                dx = min(abs(x - px), N - abs(x - px))
                dy = min(abs(y - py), N - abs(y - py))
                ds.append(dx * dx + dy * dy)
            ds.sort()
            gaps[y][x] = ds[1] - ds[0]
    return gaps


def voronoi(seed, count, cell, edge, shade=None, jitter=0):
    """Cells of colour cell split by lines of colour edge; shade colours the pixels next to an edge
    on the lower right side, which reads as rounded stones lit from the top left."""
    t = blank(cell)
    dist = cell_gaps(seed, count)
    for y in range(N):
        for x in range(N):
            d = dist[y][x]
            if d <= 2 + (jitter if h(x, y, seed) < 30 else 0):
                t[y][x] = edge
            elif shade is not None and d <= 7:
                # the nearest border lies up-left or down-right of this pixel
                if dist[(y - 2) % N][x] < d or dist[y][(x - 2) % N] < d:
                    pass
                else:
                    t[y][x] = shade
    return t


def flags(base, mortar, light, seed=1, dots=None):
    """Stone slabs 8x8, alternate rows shifted by 4, lit on the top and left."""
    t = blank(base)
    for y in range(N):
        for x in range(N):
            sx = (x + (4 if (y // 8) % 2 else 0)) % 8
            sy = y % 8
            if sy == 7 or sx == 7:
                t[y][x] = mortar
            elif sy == 0 or sx == 0:
                t[y][x] = light
    if dots:
        for k, (c, pct) in enumerate(dots):
            for y in range(N):
                for x in range(N):
                    if t[y][x] == base and h(x, y, seed + k) < pct:
                        t[y][x] = c
    return t


def bricks(base, mortar, light, dark=None, bw=8, bh=4, seed=1, shift=0):
    t = blank(base)
    for y in range(N):
        for x in range(N):
            row = y // bh
            sx = (x + shift + (bw // 2 if row % 2 else 0)) % bw
            sy = y % bh
            if sy == bh - 1 or sx == bw - 1:
                t[y][x] = mortar
            elif sy == 0 and sx < bw - 2:
                t[y][x] = light
            elif dark is not None and sy == bh - 2 and sx > 1 and h(x, y, seed) < 50:
                t[y][x] = dark
    return t


def blocks(base, mortar, light, dark, size=8, seed=1, shift=0):
    """Large dressed blocks with a bevel: light top-left, dark bottom-right. shift moves the
    joints sideways (a wall whose joints miss its tile's edge shows its outline clearly)."""
    t = blank(base)
    for y in range(N):
        for x in range(N):
            sx = (x + shift + (size // 2 if (y // size) % 2 else 0)) % size
            sy = y % size
            if sy == size - 1 or sx == size - 1:
                t[y][x] = mortar
            elif sy == 0 or sx == 0:
                t[y][x] = light
            elif sy == size - 2 or sx == size - 2:
                t[y][x] = dark
            elif h(x, y, seed) < 8:
                t[y][x] = dark
    return t


def planks(base, seam, light, seed=1, vertical=False):
    t = blank(base)
    for y in range(N):
        for x in range(N):
            a, b = (x, y) if not vertical else (y, x)
            row = b // 4
            end = (row * 5 + 3) % 16
            if b % 4 == 3 or (a == end):
                c = seam
            elif b % 4 == 0 and h(a, b, seed) < 60:
                c = light
            elif h(a, b, seed + 5) < 6:
                c = seam
            else:
                c = base
            t[y][x] = c
    return t


def checker(a, b, size=4, grout=None):
    t = blank(a)
    for y in range(N):
        for x in range(N):
            if ((x // size) + (y // size)) % 2:
                t[y][x] = b
            if grout is not None and (x % size == size - 1 or y % size == size - 1):
                t[y][x] = grout
    return t


def waves(base, crest, seed=1, count=6, deep=None):
    """Water: base with short crests (a light dash over a dark dip)."""
    t = blank(base)
    if deep is not None:
        for y in range(N):
            for x in range(N):
                if h(x, y, seed + 9) < 10:
                    t[y][x] = deep
    rows = [1, 4, 7, 10, 13, 15]
    for k in range(count):
        y = rows[k % len(rows)]
        x = (k * 5 + h(k, y, seed) // 10) % N
        for dx in range(4):
            t[y][(x + dx) % N] = crest
        if deep is not None:
            t[(y + 1) % N][(x + 4) % N] = deep
            t[(y + 1) % N][(x - 1) % N] = deep
    return t


def lava(base, dark, hot, seed=1):
    """Molten rock: slow bands of hot yellow and dark crust drifting across a red flow."""
    t = blank(base)
    for y in range(N):
        for x in range(N):
            k = (x + 2 * y + 2 * WOBBLE[(3 * y + seed) % N] + WOBBLE[(x + seed) % N]) % 16
            if k in (0, 1) or (k == 2 and dither(x, y)):
                t[y][x] = hot
            elif k in (8, 9) and dither(x, y) or k == 10 and h(x, y, seed) < 30:
                t[y][x] = dark
    return t


def ice(base, streak, crack, seed=1):
    t = blank(base)
    for y in range(N):
        for x in range(N):
            if (x + y + h(0, y, seed) // 40) % 8 == 0:
                t[y][x] = streak
            elif (x - y) % 16 == 5 and h(x, y, seed) < 70:
                t[y][x] = crack
    return t


def marble(base, vein, slab, seed=1):
    t = blank(base)
    for y in range(N):
        for x in range(N):
            if x == 15 or y == 15:
                t[y][x] = slab
            elif (x * 2 + y + (3 if y > 7 else 0)) % 13 == 0 and h(x, y, seed) < 75:
                t[y][x] = vein
            elif h(x, y, seed + 1) < 4:
                t[y][x] = vein
    return t


def metal(base, light, dark, rivet, seed=1):
    t = blank(base)
    for y in range(N):
        for x in range(N):
            sx, sy = x % 8, y % 8
            if sx == 7 or sy == 7:
                t[y][x] = dark
            elif sx == 0 or sy == 0:
                t[y][x] = light
            if (sx, sy) in ((1, 1), (5, 5)):
                t[y][x] = rivet
    return t


def grate(base, bar, hole):
    t = blank(base)
    for y in range(N):
        for x in range(N):
            if x % 4 == 3 or y % 4 == 3:
                t[y][x] = bar
            elif x % 4 in (1, 2) and y % 4 in (1, 2):
                t[y][x] = hole
    return t


def mosaic(colours, grout, seed=1):
    """Small coloured tesserae, 4x4 with a grout line, in a fixed scatter of the given colours."""
    t = blank(grout)
    for y in range(N):
        for x in range(N):
            if x % 4 != 3 and y % 4 != 3:
                cell = (x // 4) + 4 * (y // 4)
                t[y][x] = colours[h(cell, cell * 3, seed) % len(colours)]
    return t


# ---------------------------------------------------------------- edges between two grounds

WOBBLE = [0, 1, 1, 2, 1, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1, 1]


def wobble(t):
    return WOBBLE[t % N]


SIDES = ('n', 's', 'e', 'w')


def outer_mask(sides, inner_corners, depth):
    """A function (x, y) -> True where the outer ground shows, valid a pixel past the tile."""
    def shows_outer(x, y):
        if 'n' in sides and y < depth + wobble(x):
            return True
        if 's' in sides and y > N - 1 - depth - wobble(x + 5):
            return True
        if 'w' in sides and x < depth + wobble(y + 3):
            return True
        if 'e' in sides and x > N - 1 - depth - wobble(y + 9):
            return True
        # round the outer corners
        r = 3
        for cs in ('nw', 'ne', 'sw', 'se'):
            if cs[0] in sides and cs[1] in sides:
                cx = depth + r if cs[1] == 'w' else N - 1 - depth - r
                cy = depth + r if cs[0] == 'n' else N - 1 - depth - r
                inx = x < cx if cs[1] == 'w' else x > cx
                iny = y < cy if cs[0] == 'n' else y > cy
                if inx and iny and (x - cx) ** 2 + (y - cy) ** 2 > r * r + 1:
                    return True
        for cs in inner_corners:
            ax = x if cs[1] == 'w' else N - 1 - x
            ay = y if cs[0] == 'n' else N - 1 - y
            if ax < depth + 1 and ay < depth + 1 and ax + ay < 2 * depth - 1:
                return True
        return False
    return shows_outer


def blend(inner, outer, mask, bank=None, rim=None):
    """inner ground where mask is false, outer where true; bank colours the outer pixels touching
    the inner ground and rim the inner pixels touching the outer ground."""
    t = blank()
    for y in range(N):
        for x in range(N):
            o = mask(x, y)
            t[y][x] = outer[y][x] if o else inner[y][x]
            near = [mask(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
            if o and bank is not None and not all(near):
                t[y][x] = bank
            if not o and rim is not None and any(near):
                t[y][x] = rim
    return t


EDGE_NAMES = ['n', 's', 'e', 'w', 'nw', 'ne', 'sw', 'se',
              'inner-nw', 'inner-ne', 'inner-sw', 'inner-se']


def edge_set(prefix, inner, outer, depth=4, bank=None, rim=None, which=EDGE_NAMES):
    """The twelve edge tiles of a pool of inner ground lying in outer ground: prefix-n has the
    outer ground along its north side, prefix-nw on north and west (a pool's top-left corner),
    prefix-inner-nw only in its north-west corner (where the pool's shore turns inwards)."""
    out = []
    for name in which:
        if name.startswith('inner-'):
            mask = outer_mask('', [name[6:]], depth)
        else:
            mask = outer_mask(name, [], depth)
        out.append((prefix + '-' + name, blend(inner, outer, mask, bank, rim)))
    return out


# ---------------------------------------------------------------- walls

WALL_SHAPES = [
    # name, exposed sides
    ('', ''), ('n', 'n'), ('s', 's'), ('e', 'e'), ('w', 'w'),
    ('nw', 'nw'), ('ne', 'ne'), ('sw', 'sw'), ('se', 'se'),
    ('h', 'ns'), ('v', 'ew'),
    ('end-n', 'new'), ('end-s', 'sew'), ('end-e', 'nse'), ('end-w', 'nsw'),
    ('post', 'nsew'),
]


def wall(tex, sides, outline, light, face, face_dark=None):
    """A piece of wall seen from above: tex is its top; on every side in sides the wall meets the
    floor: an outline there, lit on the north and west, and on the south a front face band."""
    t = copy(tex)
    if 's' in sides:
        for y in (12, 13, 14):
            for x in range(N):
                t[y][x] = face
                if face_dark is not None and (y == 14 or (y == 13 and dither(x, y))):
                    t[y][x] = face_dark
                if x % 8 == 3 and y < 14:
                    t[y][x] = face_dark if face_dark is not None else outline
        for x in range(N):
            t[11][x] = light
            t[15][x] = outline
    if 'n' in sides:
        for x in range(N):
            t[0][x] = outline
            t[1][x] = light
    band = 11 if 's' in sides else N     # the rows of the front face keep their colours
    top = 2 if 'n' in sides else 0
    if 'w' in sides:
        for y in range(N):
            t[y][0] = outline
            if top <= y < band:
                t[y][1] = light
    if 'e' in sides:
        for y in range(N):
            t[y][15] = outline
            if top <= y < band:
                t[y][14] = face_dark if face_dark is not None else face
    for cs in ('nw', 'ne', 'sw', 'se'):
        if cs[0] in sides and cs[1] in sides:
            x = 0 if cs[1] == 'w' else 15
            y = 0 if cs[0] == 'n' else 15
            t[y][x] = outline
            t[y + (1 if y == 0 else -1)][x] = outline
            t[y][x + (1 if x == 0 else -1)] = outline
    return t


def wall_set(prefix, tex, outline, light, face, face_dark=None, painter=None):
    painter = painter or wall
    out = []
    for name, sides in WALL_SHAPES:
        out.append((prefix + ('-' + name if name else ''), painter(tex, sides, outline, light,
                                                                  face, face_dark)))
    return out


def crag_top(base, light, dark, seed=1):
    """The top of a mass of rock: a few big slabs split by dark clefts; the lip of a slab on the
    lower right of a cleft catches the light, the other lip is in shadow, and the slabs are
    pitted."""
    t = blank(base)
    gaps = cell_gaps(seed, 6)
    for y in range(N):
        for x in range(N):
            g = gaps[y][x]
            if g <= 1 + (1 if h(x, y, seed) < 40 else 0):
                t[y][x] = dark
            elif gaps[(y - 2) % N][(x - 2) % N] <= 2:
                t[y][x] = light
            elif gaps[(y + 2) % N][(x + 2) % N] <= 2 and h(x, y, seed + 1) < 60:
                t[y][x] = dark
            elif h(x, y, seed + 2) < 7:
                t[y][x] = dark
            elif h(x, y, seed + 3) < 5:
                t[y][x] = light
    return t


def rock_face(tex, sides, outline, light, face, face_dark=None, seed=7, rib=None):
    """A wall piece that is living rock, not masonry: on the south a tall face of upright
    clefts and lit ribs under a wandering brow, in shadow at its foot; elsewhere a ragged rim."""
    dark = face_dark if face_dark is not None else outline
    rib = light if rib is None else rib
    t = wall(tex, sides.replace('s', ''), outline, light, face, face_dark)
    if 's' in sides:
        clefts = [x for x in range(N) if h(x, 0, seed + 7) < 30]
        for x in range(N):
            top = (6 if 'n' in sides else 2) + WOBBLE[(x * 3 + seed) % N]
            cleft = x in clefts
            after = (x - 1) % N in clefts                 # the lit side of a column of rock
            before = (x + 1) % N in clefts                # its shaded side
            end = top + 4 + h(x, 1, seed) % 6             # where a cleft closes
            for y in range(top, 15):
                c = face
                if cleft and top < y < end:
                    c = dark
                elif after and y < 13 and h(x, y, seed + 5) < 80:
                    c = rib
                elif before and dither(x, y):
                    c = dark
                elif y >= 13 and dither(x, y):
                    c = dark
                elif h(x, y, seed + 3) < 8:
                    c = dark
                elif y < 11 and h(x, y, seed + 4) < 18:
                    c = rib
                t[y][x] = c
            t[top][x] = light
            t[top - 1][x] = dark if top > 1 else t[top - 1][x]
            t[15][x] = outline
        for x in (0, 15):
            if x == 0 and 'w' in sides or x == 15 and 'e' in sides:
                for y in range(1, N):
                    t[y][x] = outline
    if 'n' in sides:
        for x in range(N):
            if h(x, 3, seed) < 35:
                t[2][x] = light
    return t


# ---------------------------------------------------------------- sprites

def parse(art):
    rows = [r for r in art.strip('\n').split('\n')]
    rows = [r.strip() for r in rows]
    assert len(rows) == N, (len(rows), art)
    for r in rows:
        assert len(r) == N, (r, art)
    return rows


HEX = '0123456789ABCDEF'
# the roles a sprite falls back on when a set does not name them
DEFAULT_ROLES = dict(a=7, b=15, c=8, d=6, e=14, f=0, g=14, h=15, i=8, j=7, p=4, q=1, r=2, o=0)


def put(ground, art, roles, outline=0, shadow=None, dx=0, dy=0):
    """Lays a sprite over a ground tile. art: 16 rows of 16 chars, '.' shows the ground, an upper
    case hex digit is that colour, a lower case letter a role looked up in roles. The sprite gets
    an outline of colour outline (None: none) where it meets the ground, and shadow colours the
    ground pixels below and right of it."""
    rows = parse(art) if isinstance(art, str) else art
    full = dict(DEFAULT_ROLES)
    full.update(roles)
    roles = full
    t = copy(ground)
    solid = [[False] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            sx, sy = x - dx, y - dy
            if 0 <= sx < N and 0 <= sy < N and rows[sy][sx] != '.':
                solid[y][x] = True
    if shadow is not None:
        for y in range(N):
            for x in range(N):
                if not solid[y][x] and x > 0 and y > 0 and solid[y - 1][x - 1] and \
                        not (y > 1 and solid[y - 2][x]):
                    t[y][x] = shadow
    if outline is not None:
        for y in range(N):
            for x in range(N):
                if solid[y][x]:
                    continue
                for ddx, ddy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    xx, yy = x + ddx, y + ddy
                    if 0 <= xx < N and 0 <= yy < N and solid[yy][xx]:
                        t[y][x] = outline
                        break
    for y in range(N):
        for x in range(N):
            sx, sy = x - dx, y - dy
            if not solid[y][x]:
                continue
            ch = rows[sy][sx]
            if ch in HEX:
                t[y][x] = HEX.index(ch)
            else:
                t[y][x] = roles[ch]
    return t


def overlay(ground, art, roles):
    """A sprite without outline or shadow (markings drawn onto the ground)."""
    return put(ground, art, roles, outline=None)


def mirror(art):
    return [r[::-1] for r in parse(art)]


def recolour(t, mapping):
    return [[mapping.get(c, c) for c in row] for row in t]


# ---------------------------------------------------------------- procedural objects

def door_opening(shape, x, y):
    """Where a doorway of the shape lies: None outside it, 'edge' on its frame, 'in' inside.
    arch: rounded in the top four rows; square: a flat lintel; pointed: a pointed arch."""
    if shape == 'square':
        if y < 2:
            return None
        return 'edge' if x in (2, 13) or y == 2 else 'in'
    if shape == 'pointed':
        half = 5.5 - max(0, 6 - y) * 0.9
        if abs(x - 7.5) > half + 0.01:
            return None
        return 'edge' if x in (2, 13) or abs(x - 7.5) > half - 1.2 else 'in'
    if y < 5 and (x - 7.5) ** 2 + ((5 - y) * 1.6) ** 2 > 5.8 ** 2:
        return None
    edge = (x in (2, 13)) or (y < 5 and (x - 7.5) ** 2 + ((5 - y) * 1.6) ** 2 > 4.8 ** 2)
    return 'edge' if edge else 'in'


def door_face(face, x, y, wood, light, dark, metal, metal_light):
    """The closed door's own pattern. planks: upright planks with two iron bands; braced: rough
    planks held by a diagonal brace; dutch: a farmhouse door split in two halves, a small window
    in the top; studded: planks under a grid of iron studs; ice: a door of ice in clear panes."""
    if face == 'braced':
        c = wood if x % 3 else dark
        if (x - 3) == (y - 4) or (x - 3) == (y - 5):
            c = light
        if y in (4, 13):
            c = light if x % 2 else wood
        return c
    if face == 'dutch':
        c = light if x in (3, 12) or y in (3, 8, 9, 14) else wood
        if y == 9:
            c = dark
        if 5 <= x <= 10 and 4 <= y <= 6:
            c = metal_light if (x + y) % 3 else metal
        return c
    if face == 'studded':
        c = dark if x in (5, 8, 11) else wood
        if y % 3 == 1 and x % 3 == 1:
            c = metal_light
        return c
    if face == 'ice':
        c = light if (x + y) % 5 == 0 else wood
        if x == 7 or y in (6, 11):
            c = dark
        return c
    c = wood
    if x in (5, 8, 11):
        c = dark
    elif x in (3, 6, 9):
        c = light
    if y in (6, 12):
        c = metal
        if x % 3 == 0:
            c = metal_light
    return c


def carve_door(piece, style, wood, light, dark, metal, metal_light, glow, frame=0, dark_in=0,
               shape='arch', face='planks'):
    """A doorway cut into a wall piece (usually the east-west run, so that it joins its
    neighbours): an opening of the shape (door_opening) at x 2-13 holding a closed door of the
    face (door_face), the dark of an open door, or a grating."""
    t = copy(piece)
    for y in range(1, N):
        for x in range(2, 14):
            where = door_opening(shape, x, y)
            if where is None:
                continue
            if where == 'edge':
                t[y][x] = frame
                continue
            if style == 'open':
                c = dark_in
                if y >= 12:
                    c = dark_in if (x + y) % 2 else dark
                if x == 3:
                    c = wood
                t[y][x] = c
            elif style == 'raised':
                c = dark_in
                if y < 4 and x in (4, 7, 10):
                    c = metal_light
                elif y < 4 and x in (5, 8, 11):
                    c = metal
                elif y == 4:
                    c = metal
                t[y][x] = c
            elif style == 'gate':
                c = dark_in
                if x in (4, 7, 10):
                    c = metal_light
                elif x in (5, 8, 11):
                    c = metal
                if y in (6, 11):
                    c = metal
                t[y][x] = c
            else:
                c = door_face(face, x, y, wood, light, dark, metal, metal_light)
                if style == 'locked' and (x - 7.5) ** 2 / 4 + (y - 9) ** 2 / 9 < 1.2 and \
                        abs(x - 7.5) < 3 and 7 <= y <= 11:
                    c = glow if not (x in (7, 8) and y in (9, 10)) else frame
                if style == 'locked' and y in (3, 9) and c not in (glow, frame):
                    c = metal
                if style != 'locked' and x == 11 and y == 9:
                    c = glow
                t[y][x] = c
    for x in range(1, 15):
        t[15][x] = frame if x in (1, 14) else t[15][x]
    return t


def stairs(ground, down, shades, outline=0):
    """A flight of steps let into the ground, entered from the south. Down: the steps sink away
    northwards, narrowing and darkening into the dark. Up: they climb northwards, each tread lit
    and each riser in shadow, the highest lightest. shades: light ... dark, four colours."""
    t = copy(ground)
    for y in range(1, 16):
        for x in range(2, 14):
            if x in (2, 13) or y == 1:
                t[y][x] = outline
                continue
            if down:
                k = (15 - y) // 3          # 0 at the mouth (south), 4 deepest (north)
                r = (15 - y) % 3
                inset = k
                if x < 3 + inset or x > 12 - inset:
                    c = shades[2] if (x + y) % 2 else shades[3]
                elif k >= 4:
                    c = shades[3]
                else:
                    c = shades[min(3, k)] if r == 2 else shades[min(3, k + 1)]
                    if r == 0 and k == 0:
                        c = shades[0]
            else:
                k = (y - 2) // 3           # 0 the top step (north)
                r = (y - 2) % 3
                if x in (3, 12):
                    c = shades[2]
                elif r == 2:
                    c = shades[2] if k < 2 else shades[3]
                elif r == 0:
                    c = shades[0]
                else:
                    c = shades[0] if k < 2 else shades[1]
            t[y][x] = c
    return t


def bridge(water, vertical, plank, light, dark, rail):
    t = copy(water)
    for y in range(N):
        for x in range(N):
            a, b = (x, y) if not vertical else (y, x)
            if b in (1, 14):
                c = rail
            elif b in (0, 15):
                c = dark if a % 4 == 1 else t[y][x]
            elif 2 <= b <= 13:
                if a % 4 == 3:
                    c = dark
                elif a % 4 == 0:
                    c = light
                else:
                    c = plank
                if b in (2, 13):
                    c = dark
            else:
                c = t[y][x]
            t[y][x] = c
    return t


def save_sign(sign, ax, ay):
    """Whether the pixel (ax, ay from the middle, both >= 0) lies on the sign inside the save
    sigil's ring: star, a four-pointed star; nib, the nib of a quill, point down; diamond, a
    diamond round a gem; eye, an open eye."""
    if sign == 'nib':
        return False
    if sign == 'diamond':
        return 2.6 <= ax + ay <= 3.8 or ax + ay < 1.2
    if sign == 'eye':
        return abs(ay - (2.6 - ax * ax / 10)) < 0.8 and ax < 4.6 or ax * ax + ay * ay < 2.2
    return ax < 1 and ay < 5 or ay < 1 and ax < 5 or (ax < 2.1 and ay < 2.1)


NIB = ["..##..", ".####.", ".####.", "######", "##..##", "######", ".####.", ".####.",
       "..##..", "..##.."]


def save_point(ground, ring, light, core=15, dark=None, sign='star'):
    """The save sigil: a glowing ring round a sign (save_sign), laid into the ground."""
    t = copy(ground)
    for y in range(N):
        for x in range(N):
            dx, dy = x - 7.5, y - 7.5
            r2 = dx * dx + dy * dy
            if 5.4 ** 2 <= r2 <= 7.0 ** 2:
                t[y][x] = ring if (x + y) % 3 else light
            elif dark is not None and 4.5 ** 2 <= r2 < 5.4 ** 2:
                t[y][x] = dark
            ax, ay = abs(dx), abs(dy)
            if r2 < 5.4 ** 2 and save_sign(sign, ax, ay):
                t[y][x] = light
            if ax < 1 and ay < 1 and sign != 'eye':
                t[y][x] = core
    if sign == 'nib':
        for r, line in enumerate(NIB):
            for c, ch in enumerate(line):
                if ch == '#':
                    t[3 + r][5 + c] = light
        t[7][7] = t[7][8] = core
        t[11][7] = t[12][8] = core
    for (x, y) in ((7, 0), (8, 0), (0, 7), (0, 8), (15, 7), (15, 8), (7, 15), (8, 15)):
        t[y][x] = light
    return t


def plate(ground, pressed, light, mid, dark, outline=0):
    t = copy(ground)
    lo, hi = (4, 11) if pressed else (3, 12)
    for y in range(lo, hi + 1):
        for x in range(lo, hi + 1):
            if x in (lo, hi) or y in (lo, hi):
                c = outline
            elif x == lo + 1 or y == lo + 1:
                c = dark if pressed else light
            elif x == hi - 1 or y == hi - 1:
                c = light if pressed else dark
            else:
                c = mid
            t[y][x] = c
    if not pressed:
        for k in range(lo + 1, hi + 2):
            if k < N:
                t[min(N - 1, hi + 1)][k] = dark
                t[k][min(N - 1, hi + 1)] = dark
    return t


def fence(ground, vertical, wood, light, dark, outline=0):
    """A rail fence running east-west (or north-south), joining its neighbours."""
    t = copy(ground)
    for y in range(N):
        for x in range(N):
            a, b = (x, y) if not vertical else (y, x)
            post = a % 8 in (3, 4)
            if post and 3 <= b <= 13:
                c = outline if (a % 8 == 3 and b == 3) else (light if a % 8 == 3 else dark)
                if b == 13:
                    c = outline
                t[y][x] = c
            elif b in (5, 6) or b in (10, 11):
                t[y][x] = light if b in (5, 10) else wood
            elif b in (4, 7, 9, 12):
                t[y][x] = outline
    return t


def cable(ground, shape, sheath, light, outline=0):
    """A thick cable on the floor: shape 'h', 'v', or a bend 'ne' 'nw' 'se' 'sw' (the two sides it
    leaves through)."""
    t = copy(ground)
    def on(x, y):
        if shape == 'h':
            return 6 <= y <= 9
        if shape == 'v':
            return 6 <= x <= 9
        cx = 15 if 'e' in shape else 0
        cy = 0 if 'n' in shape else 15
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return 5.5 <= d <= 9.5
    for y in range(N):
        for x in range(N):
            if on(x, y):
                inner = on(x + 1, y) and on(x - 1, y) and on(x, y + 1) and on(x, y - 1)
                t[y][x] = (light if (x + y) % 4 == 0 else sheath) if inner else outline
    return t


def rug(ground, field, border, pattern):
    """A rug covering the tile: border, then a field with a diamond."""
    t = copy(ground)
    for y in range(1, 15):
        for x in range(1, 15):
            if x in (1, 14) or y in (1, 14):
                c = border
            elif x in (2, 13) or y in (2, 13):
                c = pattern if (x + y) % 2 else field
            else:
                c = pattern if abs(x - 7.5) + abs(y - 7.5) in (3, 4) else field
            t[y][x] = c
    return t


def pit(ground, outline, inner, deep):
    """A hole in the floor, its far rim lit and its near wall in shadow."""
    t = copy(ground)
    for y in range(N):
        for x in range(N):
            dx, dy = (x - 7.5) / 6.5, (y - 8) / 6
            r = dx * dx + dy * dy
            if r <= 1:
                t[y][x] = outline if r > 0.8 else (inner if y < 8 and r > 0.45 else deep)
    return t
