#!/usr/bin/env python3
"""Draws the small glyphs of the controls library as PNG files (run once; the PNGs are kept in the tree).

Each glyph is written as a grid of characters: '.' is the transparent background colour (fuchsia, the colour
of the bottom-left pixel, which the buttons treat as transparent), the other letters pick a colour."""
import struct
import zlib
from pathlib import Path

PALETTE = {
    '.': (255, 0, 255),
    'k': (0, 0, 0),
    'g': (128, 128, 128),
    'w': (255, 255, 255),
    'b': (0, 64, 160),
    'B': (96, 144, 224),
    'G': (0, 128, 0),
    'R': (192, 0, 0),
}


def write_png(path, rows):
    height = len(rows)
    width = len(rows[0])
    raw = b''
    for row in rows:
        assert len(row) == width, path
        raw += b'\x00' + b''.join(bytes(PALETTE[c]) for c in row)

    def chunk(tag, data):
        body = tag + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9))
    png += chunk(b'IEND', b'')
    Path(path).write_bytes(png)


def arrow_up(size=7):
    # A filled triangle pointing up, one pixel wider per line.
    rows = []
    half = size // 2
    for y in range(4):
        rows.append(''.join('k' if abs(x - half) <= y else '.' for x in range(size)))
    return ['.' * size] + rows + ['.' * size] * (size - 5)


def rotate(rows):
    # 90 degrees clockwise.
    return [''.join(rows[len(rows) - 1 - y][x] for y in range(len(rows))) for x in range(len(rows[0]))]


def recolour(rows, fro, to):
    return [r.replace(fro, to) for r in rows]


HELP = [
    '................',
    '.....bbbbbb.....',
    '....bBBBBBBb....',
    '...bBBwwwwBBb...',
    '...bBwwBBwwBb...',
    '...bBBBBBwwBb...',
    '...bBBBBwwBBb...',
    '...bBBBwwBBBb...',
    '...bBBBwwBBBb...',
    '...bBBBBBBBBb...',
    '...bBBBwwBBBb...',
    '....bBBwwBBb....',
    '.....bBBBBb.....',
    '......bBBb......',
    '.......bb.......',
    '................',
]

ACEPTAR = [
    '................',
    '................',
    '.............G..',
    '............GG..',
    '...........GG...',
    '..........GG....',
    '.........GG.....',
    '..G.....GG......',
    '..GG...GG.......',
    '...GG.GG........',
    '....GGG.........',
    '.....G..........',
    '................',
    '................',
    '................',
    '................',
]

CANCELAR = [
    '................',
    '................',
    '...RR......RR...',
    '....RR....RR....',
    '.....RR..RR.....',
    '......RRRR......',
    '.......RR.......',
    '......RRRR......',
    '.....RR..RR.....',
    '....RR....RR....',
    '...RR......RR...',
    '................',
    '................',
    '................',
    '................',
    '................',
]


def main():
    here = Path(__file__).resolve().parent
    up = arrow_up()
    right = rotate(up)
    down = rotate(right)
    left = rotate(down)
    write_png(here / 'upclick_up.png', up)
    write_png(here / 'upclick_right.png', right)
    write_png(here / 'upclick_down.png', down)
    write_png(here / 'upclick_left.png', left)
    # Two images side by side: enabled, then the greyed one for a disabled button.
    for name, rows in (('ayuda', HELP), ('aceptar', ACEPTAR), ('cancelar', CANCELAR)):
        grey = rows
        for c in 'bBGR':
            grey = recolour(grey, c, 'g')
        grey = recolour(grey, 'w', 'g')
        write_png(here / f'{name}.png', [a + b for a, b in zip(rows, grey)])


if __name__ == '__main__':
    main()
