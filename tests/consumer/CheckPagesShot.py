#!/usr/bin/env python3
# CheckPagesShot.py SHOT.png: the pages example's screenshot shows its picture through the sepia
# filter: a large area of warm browns (red over green over blue) in several shades. Without the
# filter the picture's bands are pure red, green, blue and yellow, and without the image view the
# page is plain grey; either fails.
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                sys.exit(f"{path}: an 8-bit RGB or RGBA picture expected")
            channels = 4 if color == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prior[i]
            c = prior[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prior = line
    return width, height, channels, rows


width, height, channels, rows = read_png(sys.argv[1])
sepia = {}
for line in rows:
    for x in range(width):
        r, g, b = line[x * channels:x * channels + 3]
        if r > g > b and r - b > 10:
            sepia[(r, g, b)] = sepia.get((r, g, b), 0) + 1
count = sum(sepia.values())
shades = len([c for c, n in sepia.items() if n > 500])
print(f"{width}x{height}: {count} sepia pixels in {shades} large shades")
if count < 20000 or shades < 3:
    sys.exit("the screenshot does not show the filtered picture")
