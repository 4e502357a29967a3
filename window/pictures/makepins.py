#!/usr/bin/env python3
"""Writes the pin pictures as interlaced GIF89a files with a 256-colour palette whose
index 255 is transparent. Run it from this folder after changing the pixel art."""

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


if __name__ == '__main__':
    with open('pin-unpinned.gif', 'wb') as f:
        f.write(gif(UNPINNED))
    with open('pin-pinned.gif', 'wb') as f:
        f.write(gif(PINNED))
