#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Norvik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the pin pictures as interlaced GIF89a files with a 256-colour palette whose
index 255 is transparent. Run it from this folder after changing the pixel art."""

import math
import struct

# '#' black, '+' grey (132, 132, 132), 'o' near-white (250, 250, 250), '.' transparent.
COLOURS = {'#': 0, '+': 1, 'o': 2, '.': 255}

# A push pin lying on its side, the needle pointing left: 22 x 19.
UNPINNED = """\
......................
......................
................####..
................#o+#..
................#o+#..
................#o+#..
..........#######o+#..
..........#ooooo#o+#..
........###ooooo#o+#..
.+#######+#ooooo#o+#..
........###ooooo#o+#..
..........#+++++#o+#..
..........#######o+#..
................#o+#..
................#o+#..
................#o+#..
................####..
......................
......................
"""

# The same pin seen head-on, pressed in: 19 x 18.
PINNED = """\
...................
.......#####.......
.....##ooooo##.....
....#ooooooooo#....
...#ooo+++++ooo#...
...#oo+#####+oo#...
..#oo+#ooooo#+oo#..
..#oo#ooooooo#oo#..
..#oo#ooo#ooo#oo#..
..#oo#oo###oo#oo#..
..#oo#ooo#ooo#oo#..
..#oo+#ooooo#+oo#..
...#oo+#####+oo#...
...#ooo+++++ooo#...
....#ooooooooo#....
.....##ooooo##.....
.......#####.......
...................
"""


def rows(art):
    lines = art.splitlines()
    width = len(lines[0])
    assert all(len(line) == width for line in lines), art
    return width, len(lines), [[COLOURS[c] for c in line] for line in lines]


def lzw(indices):
    # Literal codes only, with a clear code before the table would widen past 9 bits.
    clear, end = 256, 257
    codes, since_clear = [clear], 0
    for index in indices:
        if since_clear == 250:
            codes.append(clear)
            since_clear = 0
        codes.append(index)
        since_clear += 1
    codes.append(end)
    out, bits, nbits = bytearray(), 0, 0
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def interlaced(pixel_rows):
    order = []
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        order.extend(range(start, len(pixel_rows), step))
    return [index for y in order for index in pixel_rows[y]]


def gif(art):
    width, height, pixel_rows = rows(art)
    palette = bytearray(256 * 3)
    palette[0:9] = bytes((0, 0, 0, 132, 132, 132, 250, 250, 250))
    palette[255 * 3:256 * 3] = bytes((255, 255, 255))
    data = bytearray(b'GIF89a')
    data += struct.pack('<HHBBB', width, height, 0xF7, 255, 0)
    data += palette
    data += bytes((0x21, 0xF9, 4, 0x01)) + struct.pack('<H', 0) + bytes((255, 0))
    data += b',' + struct.pack('<HHHHB', 0, 0, width, height, 0x40)
    data.append(8)
    stream = lzw(interlaced(pixel_rows))
    for offset in range(0, len(stream), 255):
        chunk = stream[offset:offset + 255]
        data.append(len(chunk))
        data += chunk
    data += bytes((0, 0x3B))
    return bytes(data)


class Canvas:
    """Pixel art drawn from shapes, for the pictures at twice the scale: the same pin with
    outlines one fine pixel wide, as sharp as a screen scaled by 2 can show it."""

    def __init__(self, width, height):
        self.rows = [['.'] * width for _ in range(height)]

    def rect(self, left, top, right, bottom, c):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.rows[y][x] = c

    def box(self, left, top, right, bottom, fill):
        self.rect(left, top, right, bottom, '#')
        self.rect(left + 1, top + 1, right - 1, bottom - 1, fill)

    def rings(self, cx, cy, rings):
        """rings: (outer radius, colour), widest first; each pixel takes the innermost it is in."""
        for y, row in enumerate(self.rows):
            for x in range(len(row)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                for radius, c in rings:
                    if d < radius:
                        row[x] = c

    def art(self):
        return '\n'.join(''.join(row) for row in self.rows) + '\n'


def unpinned_2x():
    c = Canvas(44, 38)
    c.rect(2, 18, 3, 19, '+')         # the needle's tip
    c.rect(4, 18, 17, 18, '#')        # the needle
    c.rect(4, 19, 17, 19, '+')
    c.box(16, 16, 21, 21, '+')        # the collar
    c.box(20, 12, 33, 25, 'o')        # the body
    c.rect(21, 22, 32, 24, '+')
    c.box(32, 4, 39, 33, 'o')         # the head
    c.rect(36, 5, 38, 32, '+')
    return c.art()


def pinned_2x():
    c = Canvas(38, 36)
    c.rings(19, 18, ((15, '#'), (14, 'o'), (10.5, '+'), (9, '#'), (8, 'o'), (2.5, '#')))
    return c.art()


if __name__ == '__main__':
    for name, art, art_2x in (('pin-unpinned', UNPINNED, unpinned_2x()),
                              ('pin-pinned', PINNED, pinned_2x())):
        with open(name + '.gif', 'wb') as f:
            f.write(gif(art))
        with open(name + '@2x.gif', 'wb') as f:
            f.write(gif(art_2x))
