#!/usr/bin/env python3
"""Draws the planning program's pictures and writes them as XPM files.

Run from this folder (python3 appMakePictures.py); the XPM files it writes are
checked in and compiled into the program, so the build never runs it. The
pictures the program reads from its configuration folder are written as
Windows bitmaps (the splash KavorCTSplash.bmp, SideSelection.bmp and
ExampleAppAbout.bmp), which the build copies there. The drawing helpers are
the framework's (Source/Gui/pictures/qorMakePictures.py).
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'Source', 'Gui', 'pictures'))

import qorMakePictures as framework  # noqa: E402
from qorMakePictures import Canvas, write_xpm  # noqa: E402


def hip(size):
    """A femoral head on its stem: the program's mark."""
    c = Canvas(size, size)
    s = size / 16.0
    c.disc(size / 2 - 0.5, size / 2 - 0.5, size / 2, 'c', 'B')
    c.thick_line(int(7 * s), int(8 * s), int(10 * s), int(14 * s), 'g', max(2, int(2 * s)))
    c.disc(6 * s, 6 * s, 3.5 * s, 'w', 'k')
    return c


def child_window():
    c = Canvas(16, 16)
    c.rect(1, 2, 14, 13, 'w', 'k')
    c.rect(2, 3, 13, 4, 'b')
    return c


def recoloured(canvas, colours):
    """The picture with some palette letters swapped for others."""
    for row in canvas.px:
        for x, ch in enumerate(row):
            row[x] = colours.get(ch, ch)
    return canvas


def camera():
    return recoloured(framework.camera(), {'g': 'd', 'c': 'l', 'y': 'r'})


def import_dicom():
    c = Canvas(20, 20)
    for i in range(3):
        c.rect(2 + 2 * i, 2 + 2 * i, 11 + 2 * i, 11 + 2 * i, 'l', 'k')
    c.polygon([(13, 14), (19, 14), (16, 19)], 'n')
    c.rect(15, 9, 17, 14, 'n')
    return c


def femoral(size=20):
    c = Canvas(size, size)
    s = size / 20.0
    stem = [(round(8 * s), round(7 * s)), (round(12 * s), round(9 * s)),
            (round(11 * s), round(19 * s)), (round(9 * s), round(19 * s))]
    c.polygon(stem, 'g')
    c.outline(stem, 'k')
    c.thick_line(int(9 * s), int(8 * s), int(5 * s), int(5 * s), 'g', max(1, int(2 * s)))
    c.disc(5 * s, 4.5 * s, 3.5 * s, 'l', 'k')
    return c


def acetabular(size=20):
    c = Canvas(size, size)
    r = size / 2 - 1
    cx = size / 2 - 0.5
    cy = size / 2 + size / 8
    for y in range(size):
        for x in range(size):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if y <= cy and r - 3 < d <= r:
                c.set(x, y, 'd')
            elif y <= cy and d <= r - 3:
                c.set(x, y, 'c')
    c.line(0, int(cy), size - 1, int(cy), 'k')
    return c


def replan():
    c = Canvas(20, 20)
    c.ring(10, 10, 8, 2, 'b')
    c.rect(10, 0, 19, 9, None)
    for y in range(0, 10):
        for x in range(11, 20):
            c.set(x, y, ' ')
    c.polygon([(11, 1), (17, 5), (11, 8)], 'b')
    return c


def report():
    c = Canvas(20, 20)
    c.rect(3, 1, 16, 18, 'w', 'k')
    for y in (4, 7, 10, 13):
        c.line(5, y, 14, y, 'd')
    c.rect(10, 12, 14, 16, 'c', 'B')
    return c


def tilted_plane(c, x0, y0, x1, y1, fill):
    c.polygon([(x0, y1), (x0 + (x1 - x0) // 3, y0), (x1, y0), (x1 - (x1 - x0) // 3, y1)], fill)
    c.outline([(x0, y1), (x0 + (x1 - x0) // 3, y0), (x1, y0), (x1 - (x1 - x0) // 3, y1)], 'k')


def view_arbitrary():
    c = Canvas(20, 20)
    tilted_plane(c, 1, 4, 18, 15, 'y')
    return c


def grid(c, x0, y0, x1, y1, rows, cols, fill):
    c.rect(x0, y0, x1, y1, fill, 'k')
    for i in range(1, cols):
        x = x0 + (x1 - x0) * i // cols
        c.line(x, y0, x, y1, 'k')
    for j in range(1, rows):
        y = y0 + (y1 - y0) * j // rows
        c.line(x0, y, x1, y, 'k')


def view_blendct_arbitrary():
    c = Canvas(20, 20)
    grid(c, 1, 1, 11, 18, 3, 2, 'l')
    tilted_plane(c, 10, 6, 19, 13, 'y')
    return c


def view_blendct():
    c = Canvas(20, 20)
    grid(c, 1, 1, 18, 18, 3, 3, 'l')
    c.rect(7, 7, 12, 12, 'c', 'k')
    return c


def view_slices():
    c = Canvas(20, 20)
    for i, fill in enumerate(('l', 'c', 'l')):
        c.rect(2 + 2 * i, 3 + 5 * i, 13 + 2 * i, 6 + 5 * i, fill, 'k')
    return c


LETTER_L = ['#...', '#...', '#...', '#...', '####']
LETTER_R = ['###.', '#..#', '###.', '#.#.', '#..#']


def side_prosthesis():
    c = Canvas(20, 20)
    c.rect(0, 3, 9, 16, 'c', 'B')
    c.rect(10, 3, 19, 16, 'p', 'Y')
    c.glyph(3, 7, LETTER_L, 'k')
    c.glyph(13, 7, LETTER_R, 'k')
    return c


def measures_2d():
    c = Canvas(20, 20)
    c.polygon([(1, 14), (14, 1), (19, 6), (6, 19)], 'y')
    c.outline([(1, 14), (14, 1), (19, 6), (6, 19)], 'k')
    for i in range(3, 14, 3):
        c.line(1 + i, 14 - i, 3 + i, 16 - i, 'k')
    return c


def file_save_red():
    return recoloured(framework.file_save(), {'b': 'r'})


def arrow(up):
    c = Canvas(25, 25)
    if up:
        c.polygon([(12, 3), (22, 14), (16, 14), (16, 21), (8, 21), (8, 14), (2, 14)], 'b')
        c.outline([(12, 3), (22, 14), (16, 14), (16, 21), (8, 21), (8, 14), (2, 14)], 'B')
    else:
        c.polygon([(12, 21), (22, 10), (16, 10), (16, 3), (8, 3), (8, 10), (2, 10)], 'b')
        c.outline([(12, 21), (22, 10), (16, 10), (16, 3), (8, 3), (8, 10), (2, 10)], 'B')
    return c


def show_volume(side, on):
    """A volume block; the shown half (both, left or right) filled when on, outlined when off."""
    c = Canvas(23, 22)
    fill = 'n' if on else 'l'
    halves = {'': (2, 20), 'LEFT': (2, 11), 'RIGHT': (11, 20)}[side]
    c.rect(2, 3, 20, 19, 'w', 'k')
    c.rect(halves[0], 3, halves[1], 19, fill, 'k')
    if not on:
        c.line(2, 19, 20, 3, 'r')
    return c


def calculate():
    c = Canvas(20, 20)
    c.rect(3, 1, 16, 18, 'g', 'k')
    c.rect(5, 3, 14, 6, 'c', 'k')
    for y in (8, 11, 14):
        for x in (5, 9, 13):
            c.rect(x, y, x + 1, y + 1, 'w')
    return c


PICTURES = [
    ('FRAME_ICON16x16', lambda: hip(16)),
    ('FRAME_ICON32x32', lambda: hip(32)),
    ('MDICHILD_ICON', child_window),
    ('CAMERA', camera),
    ('IMPORT_DICOM', import_dicom),
    ('GENERATE_FEMORAL', femoral),
    ('GENERATE_ACETABULAR', acetabular),
    ('REPLAN', replan),
    ('GENERATE_REPORT', report),
    ('VIEW_ARBITRARY', view_arbitrary),
    ('VIEW_BLENDCT_ARBITRARY', view_blendct_arbitrary),
    ('VIEW_BLENDCT', view_blendct),
    ('VIEW_SLICES', view_slices),
    ('SIDE_PROSTHESIS', side_prosthesis),
    ('MEASURES_2D', measures_2d),
    ('FILE_SAVE_RED', file_save_red),
    ('ARROW_DOWN', lambda: arrow(False)),
    ('ARROW_UP', lambda: arrow(True)),
    ('SHOW_VOLUME_ON_ICON', lambda: show_volume('', True)),
    ('SHOW_VOLUME_OFF_ICON', lambda: show_volume('', False)),
    ('SHOW_VOLUME_LEFT_ON_ICON', lambda: show_volume('LEFT', True)),
    ('SHOW_VOLUME_LEFT_OFF_ICON', lambda: show_volume('LEFT', False)),
    ('SHOW_VOLUME_RIGHT_ON_ICON', lambda: show_volume('RIGHT', True)),
    ('SHOW_VOLUME_RIGHT_OFF_ICON', lambda: show_volume('RIGHT', False)),
    ('CALCULATE', calculate),
    ('ACETABULAR_ICON', lambda: acetabular(15)),
    ('FEMORAL_ICON', lambda: femoral(15)),
]


FONT = {
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'V': ['#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['###', '.#.', '.#.', '.#.', '.#.', '.#.', '###'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'N': ['#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#', '#...#'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.###.'],
    ' ': ['...', '...', '...', '...', '...', '...', '...'],
}


def text(c, x, y, words, colour, scale):
    """Block letters, each dot `scale` pixels wide."""
    for letter in words:
        rows = FONT[letter]
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == '#':
                    c.rect(x + i * scale, y + j * scale,
                           x + (i + 1) * scale - 1, y + (j + 1) * scale - 1, colour)
        x += (len(rows[0]) + 1) * scale


def splash():
    """A hip joint on a blue ramp with the program's name."""
    w, h = 400, 200
    c = Canvas(w, h)
    ramp = 'ACDEFGHIJKLMOPQSTUVXZ0123456789@'
    for i, ch in enumerate(ramp):
        t = i / (len(ramp) - 1)
        c.extra[ch] = '#%02X%02X%02X' % (int(0x0C + t * 0x24), int(0x22 + t * 0x4A),
                                          int(0x44 + t * 0x70))
    for y in range(h):
        for x in range(w):
            t = (x / (w - 1)) * 0.6 + (y / (h - 1)) * 0.4
            c.px[y][x] = ramp[min(len(ramp) - 1, int(t * len(ramp)))]
    # the cup, open downwards, with the femoral head in it and the stem below
    cx, cy = 300, 80
    for a in range(180, 361):
        t = math.radians(a)
        for rr in range(38, 44):
            c.set(cx + rr * math.cos(t), cy + rr * math.sin(t), 'l')
    c.disc(cx, cy, 34, 'w', 'g')
    neck = [(cx + 10, cy + 20), (cx + 24, cy + 8), (cx + 44, cy + 44), (cx + 30, cy + 52)]
    c.polygon(neck, 'l')
    stem = [(cx + 30, cy + 40), (cx + 46, cy + 40), (cx + 40, h - 6), (cx + 32, h - 6)]
    c.polygon(stem, 'l')
    c.outline(stem, 'g')
    c.disc(cx, cy, 34, 'w', 'g')
    text(c, 24, 60, 'KAVOR', 'w', 6)
    text(c, 26, 124, 'HIP PLANNING', 'c', 2)
    for x in range(24, 230):
        c.set(x, 112, 'w')
    return c


def pelvis(c, cx, top, scale):
    """A pelvis seen from the front, both hips with their femoral heads and shafts."""
    def at(x, y):
        return (round(cx + x * scale), round(top + y * scale))

    for side in (-1, 1):
        wing = [at(side * 4, 4), at(side * 30, 0), at(side * 36, 14), at(side * 24, 30),
                at(side * 10, 34)]
        c.polygon(wing, 'l')
        c.outline(wing, 'k')
        shaft = [at(side * 24 - 3, 36), at(side * 24 + 3, 36), at(side * 26 + 3, 66),
                 at(side * 26 - 3, 66)]
        c.polygon(shaft, 'l')
        c.outline(shaft, 'k')
        head = at(side * 24, 36)
        c.disc(head[0], head[1], 6 * scale, 'w', 'k')
    sacrum = [at(-6, 6), at(6, 6), at(3, 30), at(-3, 30)]
    c.polygon(sacrum, 'g')
    c.outline(sacrum, 'k')
    left, right = at(-10, 34), at(10, 34)
    c.thick_line(left[0], left[1], right[0], right[1], 'k', 2)


def big_glyph(c, x0, y0, rows, colour, scale):
    """A glyph with each dot `scale` pixels wide."""
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == '#':
                c.rect(x0 + i * scale, y0 + j * scale,
                       x0 + (i + 1) * scale - 1, y0 + (j + 1) * scale - 1, colour)


def side_selection():
    """The pelvis as the views show it: the patient's right on the left, above "Right"."""
    w, h = 240, 150
    c = Canvas(w, h)
    c.rect(0, 0, w - 1, h - 1, 'w', 'g')
    c.rect(1, 1, w // 2 - 1, h - 2, 'c')
    c.rect(w // 2, 1, w - 2, h - 2, 'p')
    pelvis(c, w // 2, 10, 2)
    big_glyph(c, 14, h - 34, LETTER_R, 'B', 5)
    big_glyph(c, w - 34, h - 34, LETTER_L, 'Y', 5)
    return c


def about():
    """A cup with the femoral head in it and the stem below, on a blue ramp."""
    w, h = 320, 120
    c = Canvas(w, h)
    ramp = 'ACDEFGHIJKLMOPQSTUVXZ0123456789@'
    for i, ch in enumerate(ramp):
        t = i / (len(ramp) - 1)
        c.extra[ch] = '#%02X%02X%02X' % (int(0x10 + t * 0x1F), int(0x28 + t * 0x47),
                                          int(0x50 + t * 0x68))
    for y in range(h):
        for x in range(w):
            t = (x / (w - 1)) * 0.7 + (y / (h - 1)) * 0.3
            c.px[y][x] = ramp[min(len(ramp) - 1, int(t * len(ramp)))]
    pelvis(c, 90, 10, 1.4)
    cx, cy = 230, 52
    # the cup, open downwards
    for a in range(180, 361):
        t = math.radians(a)
        for r in range(30, 36):
            c.set(cx + r * math.cos(t), cy + r * math.sin(t), 'l')
    neck = [(cx + 8, cy + 16), (cx + 20, cy + 6), (cx + 40, cy + 40), (cx + 28, cy + 48)]
    c.polygon(neck, 'l')
    stem = [(cx + 28, cy + 36), (cx + 42, cy + 36), (cx + 38, h - 4), (cx + 30, h - 4)]
    c.polygon(stem, 'l')
    c.outline(stem, 'g')
    c.disc(cx, cy, 26, 'w', 'g')
    return c


BITMAPS = [
    ('KavorCTSplash', splash),
    ('SideSelection', side_selection),
    ('ExampleAppAbout', about),
]


def write_bmp(name, canvas, folder):
    """An 8-bit Windows bitmap with the canvas's colours as its palette."""
    palette = dict(framework.PALETTE)
    palette.update(canvas.extra)
    used = sorted({ch for row in canvas.px for ch in row})
    index = {ch: i for i, ch in enumerate(used)}
    table = b''
    for ch in used:
        colour = palette[ch] or '#FFFFFF'
        r, g, b = (int(colour[k:k + 2], 16) for k in (1, 3, 5))
        table += bytes((b, g, r, 0))
    stride = (canvas.w + 3) // 4 * 4
    pixels = b''
    for row in reversed(canvas.px):
        line = bytes(index[ch] for ch in row)
        pixels += line + bytes(stride - len(line))
    offset = 14 + 40 + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h, 1, 8, 0, len(pixels),
                       2835, 2835, len(used), 0)
    with open(os.path.join(folder, name + '.bmp'), 'wb') as out:
        out.write(header + info + table + pixels)


def main():
    for name, draw in PICTURES:
        write_xpm(name, draw(), HERE)
    for name, draw in BITMAPS:
        write_bmp(name, draw(), HERE)


if __name__ == '__main__':
    main()
