#!/usr/bin/env python3
"""Draws data/tray.ico, data/program.ico and data/bar.bmp.

Icons: Windows icon files of eight square images, 128, 96, 72, 64, 48, 32, 24
and 16 pixels in this order, each a 32-bit BMP image (BITMAPINFOHEADER with
double height, BGRA pixels bottom-up, then a 1-bit AND mask with rows padded
to 32 bits), no PNG: 161,862 bytes per file. The tray icon shows a white 五 on
a blue rounded square; the program icon a white speech bubble with blue sound
bars on a red disc. Edges are smoothed by 4 x 4 supersampling.

Bar picture: 301 x 48 pixels, 24-bit BMP: grey fill (191, 191, 191), black
frame, near-white (252, 253, 254) lines inside the top and left edges, a black
rule on row 22 and a near-white line on row 23 (columns 2 to 298), and two
raised squares with a left and a right black triangle at columns 268 to 293,
rows 29 to 41.
"""

import struct
import sys

import common

ICON_SIZES = [128, 96, 72, 64, 48, 32, 24, 16]
SUPERSAMPLE = 4


# Shapes: functions of a point (x, y) in the unit square, y downwards.

def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


BLUE = (28, 92, 196)
WHITE = (255, 255, 255)
RED = (206, 48, 40)

# layers, bottom first: (shape, (r, g, b))
TRAY = [
    (rounded_rect(0.03, 0.03, 0.97, 0.97, 0.18), BLUE),
    (rect(0.22, 0.17, 0.78, 0.27), WHITE),   # 五: top stroke
    (rect(0.40, 0.20, 0.50, 0.78), WHITE),   # vertical stroke
    (rect(0.27, 0.45, 0.72, 0.55), WHITE),   # middle stroke
    (rect(0.62, 0.45, 0.72, 0.78), WHITE),   # turn down
    (rect(0.14, 0.73, 0.86, 0.83), WHITE),   # bottom stroke
]

PROGRAM = [
    (ellipse(0.5, 0.5, 0.47, 0.47), RED),
    (ellipse(0.5, 0.44, 0.33, 0.25), WHITE),
    (triangle((0.30, 0.58), (0.44, 0.66), (0.22, 0.82)), WHITE),
    (rect(0.33, 0.39, 0.39, 0.49), BLUE),
    (rect(0.44, 0.29, 0.50, 0.59), BLUE),
    (rect(0.55, 0.34, 0.61, 0.54), BLUE),
    (rect(0.66, 0.40, 0.72, 0.48), BLUE),
]


def render(layers, size):
    """Straight-alpha BGRA pixel rows, top row first."""
    rows = []
    steps = [(i + 0.5) / SUPERSAMPLE for i in range(SUPERSAMPLE)]
    count = SUPERSAMPLE * SUPERSAMPLE
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in steps:
                y = (py + sy) / size
                for sx in steps:
                    x = (px + sx) / size
                    for shape, colour in reversed(layers):
                        if shape(x, y):
                            r += colour[0]
                            g += colour[1]
                            b += colour[2]
                            a += 1
                            break
            if a:
                row += bytes((round(b / a), round(g / a), round(r / a), round(255 * a / count)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def icon_image(rows, size):
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    pixels = b''.join(reversed(rows))
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def icon_file(layers):
    images = [icon_image(render(layers, size), size) for size in ICON_SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack('<HHH', 0, 1, len(images))
    for size, image in zip(ICON_SIZES, images):
        directory += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32,
                                 len(image), offset)
        offset += len(image)
    return directory + b''.join(images)


BAR_WIDTH, BAR_HEIGHT = 301, 48
GREY = (191, 191, 191)
BLACK = (0, 0, 0)
NEAR_WHITE = (252, 253, 254)
SHADOW = (128, 128, 128)


def bar_picture():
    w, h = BAR_WIDTH, BAR_HEIGHT
    pixels = [[GREY] * w for _ in range(h)]

    def hline(y, x0, x1, colour):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour

    def vline(x, y0, y1, colour):
        for y in range(y0, y1 + 1):
            pixels[y][x] = colour

    hline(1, 1, w - 2, NEAR_WHITE)
    vline(1, 1, h - 2, NEAR_WHITE)
    hline(0, 0, w - 1, BLACK)
    hline(h - 1, 0, w - 1, BLACK)
    vline(0, 0, h - 1, BLACK)
    vline(w - 1, 0, h - 1, BLACK)
    hline(22, 2, 298, BLACK)
    hline(23, 2, 298, NEAR_WHITE)

    # two raised squares, 13 x 13, columns 268-280 and 281-293, rows 29-41
    for left, pointing_left in ((268, True), (281, False)):
        top, right, bottom = 29, left + 12, 41
        hline(top, left, right, NEAR_WHITE)
        vline(left, top, bottom, NEAR_WHITE)
        hline(bottom, left, right, BLACK)
        vline(right, top, bottom, BLACK)
        hline(bottom - 1, left + 1, right - 1, SHADOW)
        vline(right - 1, top + 1, bottom - 1, SHADOW)
        # a black triangle, 4 columns wide, 7 rows high, in the middle
        middle = top + 6
        for step in range(4):
            x = left + 4 + step if pointing_left else right - 4 - step
            vline(x, middle - step, middle + step, BLACK)

    stride = (3 * w + 3) // 4 * 4
    body = b''.join(bytes(c for rgb in row for c in reversed(rgb)).ljust(stride, b'\0')
                    for row in reversed(pixels))
    header = b'BM' + struct.pack('<IHHI', 54 + len(body), 0, 0, 54)
    header += struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + body


def main():
    for name, layers in (('tray.ico', TRAY), ('program.ico', PROGRAM)):
        content = icon_file(layers)
        assert len(content) == 161862
        common.write_output(name, content)
    common.write_output('bar.bmp', bar_picture())


if __name__ == '__main__':
    sys.exit(main())
