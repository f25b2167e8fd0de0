#!/usr/bin/env python3
"""Looks at compiled tilesets (DATA/X.TIL) the way a player would, and checks them.

  python3 tools/tilegen/preview.py build/game/DATA OUT_DIR [LETTERS]

writes OUT_DIR/set-X.png (every tile scaled 3x with its index, 16 a row, as the tileset viewer lays
them out) and, for sets that have the named pieces, OUT_DIR/map-X.png (a small test map of ground,
walls with corners, a pool with its shores and a door), and prints per set the pairs of tiles
that are pixel-identical and the pairs that differ in fewer than 6 pixels; OUT_DIR/index.txt lists
every set's tiles by index and name.
"""
import os
import struct
import sys
import zlib

VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
       (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]

DIGITS = {  # 3x5
    '0': "111101101101111", '1': "010110010010111", '2': "111001111100111",
    '3': "111001111001111", '4': "101101111001001", '5': "111100111001111",
    '6': "111100111101111", '7': "111001010010010", '8': "111101111101111",
    '9': "111101111001111"}


def read_til(path):
    with open(path, encoding='cp437', newline='') as f:
        lines = f.read().split('\r\n')
    tiles = []
    i = 0
    while i + 67 <= len(lines):
        name = lines[i]
        words = [int(v) for v in lines[i + 1:i + 67]]
        px = [[0] * 16 for _ in range(16)]
        for r in range(16):
            for p in range(4):
                w = words[2 + 4 * r + p] & 0xFFFF
                for x in range(16):
                    byte = w & 0xFF if x < 8 else w >> 8
                    if byte & (0x80 >> (x % 8)):
                        px[r][x] |= 8 >> p
        tiles.append((name, words, px))
        i += 67
    return tiles


def write_png(path, img):
    hgt, wid = len(img), len(img[0])
    raw = b''.join(b'\x00' + bytes(c for px in row for c in VGA[px]) for row in img)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + \
            struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', wid, hgt, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def contact(tiles, scale=3):
    cw, ch = 16 * scale + 6, 16 * scale + 10
    rows = (len(tiles) + 15) // 16
    img = [[8] * (16 * cw) for _ in range(rows * ch)]
    for t, (_, _, px) in enumerate(tiles):
        ox, oy = (t % 16) * cw + 3, (t // 16) * ch + 8
        for y in range(16 * scale):
            for x in range(16 * scale):
                img[oy + y][ox + x] = px[y // scale][x // scale]
        for k, d in enumerate(str(t)):
            g = DIGITS[d]
            for gy in range(5):
                for gx in range(3):
                    if g[gy * 3 + gx] == '1':
                        img[oy - 7 + gy][ox + k * 4 + gx] = 15
    return img


MOCK = [  # names relative to the set's prefixes; None is the set's tile 0
    "wall-nw wall-h wall-h door wall-h wall-h wall-ne G G G",
    "wall-v G G G G G wall-v G P P",
    "wall-v G chest G G G wall-v G P P",
    "wall-sw wall-h wall-end-e G wall-end-w wall-h wall-se G G G",
    "G G G G G G G G G G",
    "G L-nw L-n L-n L-ne G G save-point G sign",
    "G L-w L L-inner-se L-se G G G G G",
    "G L-sw L-s L-se G G G stairs-down G G",
]


def mock(tiles, scale=2):
    names = {n: px for (n, _, px) in tiles}
    liquid = next((n[:-2] for n in names if n.endswith('-n') and n.split('-')[0] in (
        'water', 'lava', 'ice', 'pit')), None)
    path = next((n[:-2] for n in names if n.endswith('-n') and n.split('-')[0] in (
        'path', 'floor', 'grass')), None)
    wall_prefix = next((n[:-3] for n in names if n.endswith('-nw') and n.startswith('wall')), None)
    door = next((n for n in names if n.startswith('door')), None)
    stairs = next((n for n in names if n.startswith('stairs')), None)
    chest = next((n for n in names if n.startswith('chest')), None)
    grid = []
    for row in MOCK:
        out = []
        for w in row.split():
            if w == 'G':
                n = tiles[0][0]
            elif w == 'P':
                n = path if path else tiles[0][0]
            elif w.startswith('wall'):
                n = wall_prefix + w[4:]
            elif w == 'door':
                n = door
            elif w == 'chest':
                n = chest
            elif w == 'stairs-down':
                n = stairs
            elif w.startswith('L'):
                n = (liquid + w[1:]) if liquid else tiles[0][0]
            else:
                n = w
            out.append(names.get(n, tiles[0][2]))
        grid.append(out)
    img = [[0] * (16 * scale * 10) for _ in range(16 * scale * 8)]
    for ty, row in enumerate(grid):
        for tx, px in enumerate(row):
            for y in range(16 * scale):
                for x in range(16 * scale):
                    img[ty * 16 * scale + y][tx * 16 * scale + x] = px[y // scale][x // scale]
    return img


def check(letter, tiles):
    bad = []
    for i in range(len(tiles)):
        for j in range(i + 1, len(tiles)):
            a, b = tiles[i][2], tiles[j][2]
            diff = sum(1 for y in range(16) for x in range(16) if a[y][x] != b[y][x])
            if tiles[i][1] == tiles[j][1]:
                bad.append('%s: %d %s == %d %s IDENTICAL' % (letter, i, tiles[i][0], j, tiles[j][0]))
            elif diff < 6:
                bad.append('%s: %d %s ~ %d %s differ in %d pixels' % (
                    letter, i, tiles[i][0], j, tiles[j][0], diff))
    return bad


def main():
    data, out = sys.argv[1], sys.argv[2]
    letters = sys.argv[3] if len(sys.argv) > 3 else 'ABCDEFGHIJKLMNO'
    os.makedirs(out, exist_ok=True)
    problems = 0
    index = []
    for L in letters:
        tiles = read_til(os.path.join(data, L + '.TIL'))
        index.append('%s (%d tiles): ' % (L, len(tiles)) +
                     ', '.join('%d %s' % (i, t[0]) for i, t in enumerate(tiles)))
        write_png(os.path.join(out, 'set-%s.png' % L), contact(tiles))
        if os.environ.get('ZOOM'):
            lo, hi = [int(v) for v in os.environ['ZOOM'].split('-')]
            write_png(os.path.join(out, 'zoom-%s.png' % L), contact(tiles[lo:hi + 1], 6))
        write_png(os.path.join(out, 'map-%s.png' % L), mock(tiles))
        bad = check(L, tiles)
        problems += len(bad)
        print('%s: %d tiles, %d identical or near-identical pairs' % (L, len(tiles), len(bad)))
        for b in bad:
            print('  ' + b)
    with open(os.path.join(out, 'index.txt'), 'w') as f:
        f.write('\n\n'.join(index) + '\n')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
