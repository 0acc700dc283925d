#!/usr/bin/env python3
"""The installer's finish-page picture: the program's icon on a sky that fades to the page's
white, as the 24-bit BMP that NSIS's pages show, pixel for pixel.

    tools/finish-bitmap.py ICON.png SCALE OUT.bmp

ICON.png is an 8-bit RGBA PNG (data/icons); SCALE 1 gives the picture's size at 100 %
(164 x 314 pixels, with a 128 pixel icon), 2 its size at 200 % with a 256 pixel icon. The
standard library only: the same bytes from the same icon wherever it runs."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG')
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit(f'{path}: not 8-bit RGBA without interlacing')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ('1', '2'):
        sys.exit(__doc__)
    icon_width, icon_height, icon = read_png(sys.argv[1])
    scale = int(sys.argv[2])
    width, height = 164 * scale, 314 * scale
    if icon_width > width:
        sys.exit(f'{sys.argv[1]}: {icon_width} pixels is wider than the picture')
    left, top = (width - icon_width) // 2, 60 * scale
    sky, white = (0xcf, 0xe6, 0xf7), (0xff, 0xff, 0xff)
    pixels = []
    for y in range(height):
        t = y / (height - 1)
        row = [tuple(round(s + (w - s) * t) for s, w in zip(sky, white))] * width
        if top <= y < top + icon_height:
            line = icon[y - top]
            row = list(row)
            for x in range(icon_width):
                r, g, b, a = line[4 * x:4 * x + 4]
                back = row[left + x]
                row[left + x] = tuple((v * a + bv * (255 - a) + 127) // 255 for v, bv in zip((r, g, b), back))
        pixels.append(row)
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        body += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(body), 3780 * scale, 3780 * scale, 0, 0)
    with open(sys.argv[3], 'wb') as f:
        f.write(header + info + body)


if __name__ == '__main__':
    main()
