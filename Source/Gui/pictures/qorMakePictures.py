#!/usr/bin/env python3
"""Draws the framework's built-in pictures and writes them as XPM files.

Run from this folder (python3 qorMakePictures.py); the XPM files it writes are
checked in and compiled into the picture factory, so the build never runs it.
"""

import math
import os

PALETTE = {
    ' ': None,          # transparent
    'k': '#202020',     # outline
    'd': '#505050',
    'g': '#909090',
    'l': '#C8C8C8',
    'w': '#FFFFFF',
    'b': '#2F6FB8',     # blue
    'B': '#1C4780',     # dark blue
    'c': '#9CC3EC',     # light blue
    'r': '#D02828',     # red
    'R': '#801818',
    'y': '#F2C81E',     # yellow
    'Y': '#9A7A08',
    'o': '#E8A040',     # orange
    'n': '#3A9A3A',     # green
    'N': '#1F5E1F',
    'p': '#F4E6B8',     # paper
}


class Canvas:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.px = [[' '] * width for _ in range(height)]
        self.extra = {}

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, edge=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                if border and edge:
                    self.set(x, y, edge)
                elif fill:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c, dash=0):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            if dash and (i // dash) % 2:
                continue
            self.set(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, c)

    def thick_line(self, x0, y0, x1, y1, c, width=2):
        for dx in range(width):
            for dy in range(width):
                self.line(x0 + dx, y0 + dy, x1 + dx, y1 + dy, c)

    def disc(self, cx, cy, r, fill=None, edge=None):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if edge and r - 1.0 < d <= r:
                    self.set(x, y, edge)
                elif fill and d <= r - 1.0:
                    self.set(x, y, fill)

    def ring(self, cx, cy, r, width, c):
        for y in range(self.h):
            for x in range(self.w):
                if r - width < math.hypot(x - cx, y - cy) <= r:
                    self.set(x, y, c)

    def polygon(self, pts, c):
        for y in range(self.h):
            for x in range(self.w):
                if inside(pts, x + 0.01, y + 0.01):
                    self.set(x, y, c)

    def outline(self, pts, c, dash=0):
        for i in range(len(pts)):
            a, b = pts[i], pts[(i + 1) % len(pts)]
            self.line(a[0], a[1], b[0], b[1], c, dash)

    def glyph(self, x0, y0, rows, c):
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == '#':
                    self.set(x0 + i, y0 + j, c)


def inside(pts, x, y):
    result = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


QUESTION = ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..']
INFO = ['#', '.', '#', '#', '#', '#']


def frame_icon(size):
    c = Canvas(size, size)
    s = size / 16.0
    c.disc(size / 2 - 0.5, size / 2 - 0.5, size / 2, 'b', 'B')
    c.disc(7 * s, 6 * s, 3.2 * s, 'w', 'w')
    c.thick_line(int(8 * s), int(8 * s), int(11 * s), int(13 * s), 'w', max(2, int(2 * s)))
    return c


def close_sash():
    c = Canvas(13, 13)
    c.thick_line(3, 3, 8, 8, 'k')
    c.thick_line(8, 3, 3, 8, 'k')
    return c


def rollout(opened):
    c = Canvas(16, 16)
    if opened:
        c.polygon([(3, 5), (13, 5), (8, 11)], 'd')
    else:
        c.polygon([(5, 3), (11, 8), (5, 13)], 'd')
    return c


def page(c, x0, y0, x1, y1, fold=4):
    pts = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    c.polygon([(x0, y0), (x1 - fold + 1, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1), (x0, y1 + 1)], 'w')
    c.outline(pts, 'k')
    c.line(x1 - fold, y0, x1 - fold, y0 + fold, 'k')
    c.line(x1 - fold, y0 + fold, x1, y0 + fold, 'k')


def file_new():
    c = Canvas(20, 20)
    page(c, 4, 2, 15, 17)
    c.disc(15, 15, 4, 'y', 'Y')
    return c


def file_open():
    c = Canvas(20, 20)
    c.polygon([(2, 5), (7, 5), (9, 7), (16, 7), (16, 17), (2, 17)], 'o')
    c.outline([(2, 5), (7, 5), (9, 7), (16, 7), (16, 17), (2, 17)], 'k')
    c.polygon([(5, 10), (19, 10), (16, 17), (2, 17)], 'y')
    c.outline([(5, 10), (19, 10), (16, 17), (2, 17)], 'k')
    return c


def folder():
    c = Canvas(20, 20)
    c.polygon([(2, 4), (7, 4), (9, 6), (17, 6), (17, 16), (2, 16)], 'y')
    c.outline([(2, 4), (7, 4), (9, 6), (17, 6), (17, 16), (2, 16)], 'Y')
    c.line(3, 8, 16, 8, 'o')
    return c


def file_save():
    c = Canvas(20, 20)
    c.rect(2, 2, 17, 17, 'b', 'k')
    c.rect(5, 2, 14, 8, 'w', 'k')
    c.rect(11, 3, 12, 6, 'b')
    c.rect(5, 11, 14, 17, 'l', 'k')
    return c


def fly_to():
    c = Canvas(20, 20)
    c.ring(12, 8, 6, 1.2, 'r')
    c.ring(12, 8, 3, 1.2, 'r')
    c.thick_line(2, 17, 10, 10, 'k')
    c.polygon([(12, 8), (6, 9), (11, 14)], 'k')
    return c


def info():
    c = Canvas(20, 20)
    c.disc(9.5, 9.5, 9, 'b', 'B')
    for dx in range(2):
        c.glyph(9 + dx, 5, INFO * 1, 'w')
        c.glyph(9 + dx, 11, ['#', '#', '#', '#'], 'w')
    c.rect(8, 14, 11, 14, 'w')
    return c


def printer(c):
    c.rect(5, 2, 14, 8, 'w', 'k')
    c.rect(2, 8, 17, 14, 'l', 'k')
    c.rect(5, 12, 14, 18, 'w', 'k')
    c.line(7, 14, 12, 14, 'g')
    c.line(7, 16, 12, 16, 'g')
    c.set(15, 10, 'n')


def print_icon():
    c = Canvas(20, 20)
    printer(c)
    return c


def magnifier(c, cx, cy, r, handle=True):
    c.disc(cx, cy, r, 'c', 'k')
    if handle:
        end = cx + r + 4
        c.thick_line(int(cx + r * 0.7), int(cy + r * 0.7), int(end), int(cy + r + 4), 'k', 2)


def print_preview():
    c = Canvas(20, 20)
    page(c, 2, 1, 13, 17)
    for y in (6, 8, 10):
        c.line(4, y, 10, y, 'g')
    magnifier(c, 11, 11, 4)
    return c


def mdichild():
    c = Canvas(16, 16)
    c.rect(1, 2, 14, 13, 'w', 'k')
    c.rect(2, 3, 13, 5, 'b')
    return c


def op_copy():
    c = Canvas(20, 20)
    page(c, 2, 1, 11, 13, 3)
    page(c, 7, 6, 17, 18, 3)
    return c


def op_cut():
    c = Canvas(20, 20)
    c.line(6, 2, 12, 12, 'd')
    c.line(7, 2, 13, 12, 'd')
    c.line(13, 2, 7, 12, 'd')
    c.line(14, 2, 8, 12, 'd')
    c.ring(6, 15, 3, 1.3, 'r')
    c.ring(14, 15, 3, 1.3, 'r')
    return c


def op_paste():
    c = Canvas(20, 20)
    c.rect(3, 3, 14, 18, 'o', 'k')
    c.rect(6, 2, 11, 5, 'l', 'k')
    page(c, 9, 8, 18, 19, 3)
    return c


def op_find():
    c = Canvas(20, 20)
    magnifier(c, 8, 8, 6)
    return c


def curved_arrow(forward):
    c = Canvas(20, 20)
    for a in range(180, 361, 2):
        t = math.radians(a)
        for r in (5.5, 6.5):
            x = 9 + r * math.cos(t)
            c.set(x if forward else 19 - x, 12 + r * math.sin(t), 'b')
    head = [(12, 11), (19, 11), (15.5, 16)]
    if not forward:
        head = [(19 - x, y) for x, y in head]
    c.polygon(head, 'b')
    return c


def view_cube(face):
    c = Canvas(25, 25)
    s, d, x0, y0 = 13, 7, 2, 2
    f = [(x0, y0 + d), (x0 + s, y0 + d), (x0 + s, y0 + d + s), (x0, y0 + d + s)]
    b = [(x + d, y - d) for x, y in f]
    faces = {
        'FRONT': f,
        'BACK': b,
        'TOP': [f[0], f[1], b[1], b[0]],
        'BOTTOM': [f[3], f[2], b[2], b[3]],
        'LEFT': [f[0], b[0], b[3], f[3]],
        'RIGHT': [f[1], b[1], b[2], f[2]],
    }
    c.polygon(faces[face], 'c')
    # the three edges meeting at the back-bottom-left corner are hidden
    hidden = [(b[3], b[0]), (b[3], b[2]), (b[3], f[3])]
    for p, q in hidden:
        c.line(p[0], p[1], q[0], q[1], 'g', 2)
    visible = [(f[0], f[1]), (f[1], f[2]), (f[2], f[3]), (f[3], f[0]),
               (b[0], b[1]), (b[1], b[2]), (f[0], b[0]), (f[1], b[1]), (f[2], b[2])]
    for p, q in visible:
        c.line(p[0], p[1], q[0], q[1], 'B')
    return c


def time_button(kind):
    c = Canvas(20, 20)
    col = 'B'
    if kind == 'PLAY':
        c.polygon([(6, 4), (15, 10), (6, 16)], col)
    elif kind == 'STOP':
        c.rect(5, 5, 14, 14, col)
    elif kind == 'NEXT':
        c.polygon([(4, 4), (12, 10), (4, 16)], col)
        c.rect(13, 4, 15, 15, col)
    elif kind == 'PREV':
        c.polygon([(16, 4), (8, 10), (16, 16)], col)
        c.rect(4, 4, 6, 15, col)
    elif kind == 'END':
        c.polygon([(2, 4), (8, 10), (2, 16)], col)
        c.polygon([(8, 4), (14, 10), (8, 16)], col)
        c.rect(15, 4, 17, 15, col)
    elif kind == 'BEGIN':
        c.polygon([(18, 4), (12, 10), (18, 16)], col)
        c.polygon([(12, 4), (6, 10), (12, 16)], col)
        c.rect(2, 4, 4, 15, col)
    return c


def movie_record():
    c = Canvas(20, 20)
    c.disc(9.5, 9.5, 7, 'r', 'R')
    return c


def zoom(kind):
    c = Canvas(20, 20)
    if kind == 'ALL':
        for (x, y, dx, dy) in ((0, 0, 1, 1), (19, 0, -1, 1), (0, 19, 1, -1), (19, 19, -1, -1)):
            c.line(x, y, x + 4 * dx, y, 'k')
            c.line(x, y, x, y + 4 * dy, 'k')
    elif kind == 'SEL':
        c.outline([(1, 1), (18, 1), (18, 18), (1, 18)], 'r', 2)
    magnifier(c, 8, 8, 5)
    if kind == '':
        c.line(6, 8, 10, 8, 'k')
        c.line(8, 6, 8, 10, 'k')
    return c


def camera():
    c = Canvas(20, 20)
    c.rect(6, 3, 12, 6, 'd', 'k')
    c.rect(1, 5, 18, 16, 'g', 'k')
    c.disc(9.5, 10.5, 5, 'c', 'k')
    c.disc(9.5, 10.5, 2, 'B')
    c.rect(15, 7, 16, 8, 'y')
    return c


def image_preview():
    c = Canvas(20, 20)
    c.rect(1, 2, 18, 17, 'c', 'k')
    c.disc(13, 7, 2.5, 'y')
    c.polygon([(2, 17), (8, 8), (13, 17)], 'n')
    c.polygon([(9, 17), (13, 11), (18, 17)], 'N')
    c.rect(1, 2, 18, 17, None, 'k')
    return c


def node(fill, edge):
    c = Canvas(15, 15)
    c.disc(7, 7, 6, fill, edge)
    c.set(5, 4, 'w')
    c.set(4, 5, 'w')
    return c


def disabled():
    c = Canvas(15, 15)
    c.rect(1, 1, 13, 13, 'l', 'g')
    return c


def radio(on):
    c = Canvas(15, 15)
    c.disc(7, 7, 6.5, 'w', 'd')
    if on:
        c.disc(7, 7, 3, 'k')
    return c


def check(on):
    c = Canvas(15, 15)
    c.rect(1, 1, 13, 13, 'w', 'd')
    if on:
        c.thick_line(3, 7, 5, 10, 'k')
        c.thick_line(5, 10, 10, 3, 'k')
    return c


def help_mark(size, fill):
    c = Canvas(size, size)
    c.disc(size / 2 - 0.5, size / 2 - 0.5, size / 2, fill, 'B')
    c.glyph((size - 5) // 2, (size - 7) // 2, QUESTION, 'w')
    return c


def splash():
    w, h = 383, 160
    c = Canvas(w, h)
    ramp = 'ACDEFGHIJKLMOPQSTUVXZ0123456789@'
    for i, ch in enumerate(ramp):
        t = i / (len(ramp) - 1)
        r = int(0x10 + t * (0x2F - 0x10))
        g = int(0x28 + t * (0x6F - 0x28))
        b = int(0x50 + t * (0xB8 - 0x50))
        c.extra[ch] = '#%02X%02X%02X' % (r, g, b)
    for y in range(h):
        for x in range(w):
            t = (x / (w - 1)) * 0.7 + (y / (h - 1)) * 0.3
            c.px[y][x] = ramp[min(len(ramp) - 1, int(t * len(ramp)))]
    # a ball in its cup, drawn in white lines
    cx, cy = 300, 78
    for a in range(0, 360):
        t = math.radians(a)
        for rr in (34, 35, 36):
            if 190 <= a <= 350:
                c.set(cx + (rr + 12) * math.cos(t), cy + (rr + 12) * math.sin(t), 'w')
        c.set(cx + 34 * math.cos(t), cy + 34 * math.sin(t), 'w')
    c.disc(cx, cy, 33, 'c')
    for i in range(4):
        c.line(cx + 10 + i, cy + 30, cx + 40 + i, cy + 80, 'w')
    for x in range(30, 240):
        c.set(x, 120, 'w')
        c.set(x, 121, 'w')
    return c


PICTURES = [
    ('FOLDER', folder),
    ('FRAME_ICON16x16', lambda: frame_icon(16)),
    ('FRAME_ICON32x32', lambda: frame_icon(32)),
    ('CLOSE_SASH', close_sash),
    ('ROLLOUT_CLOSE', lambda: rollout(False)),
    ('ROLLOUT_OPEN', lambda: rollout(True)),
    ('FILE_NEW', file_new),
    ('FILE_OPEN', file_open),
    ('FILE_SAVE', file_save),
    ('FLYTO', fly_to),
    ('INFO', info),
    ('PRINT', print_icon),
    ('PRINT_PREVIEW', print_preview),
    ('SPLASH_SCREEN', splash),
    ('MDICHILD_ICON', mdichild),
    ('OP_COPY', op_copy),
    ('OP_CUT', op_cut),
    ('OP_PASTE', op_paste),
    ('OP_FIND', op_find),
    ('OP_REDO', lambda: curved_arrow(True)),
    ('OP_UNDO', lambda: curved_arrow(False)),
    ('PIC_BACK', lambda: view_cube('BACK')),
    ('PIC_BOTTOM', lambda: view_cube('BOTTOM')),
    ('PIC_FRONT', lambda: view_cube('FRONT')),
    ('PIC_LEFT', lambda: view_cube('LEFT')),
    ('PIC_RIGHT', lambda: view_cube('RIGHT')),
    ('PIC_TOP', lambda: view_cube('TOP')),
    ('TIME_BEGIN', lambda: time_button('BEGIN')),
    ('TIME_END', lambda: time_button('END')),
    ('TIME_NEXT', lambda: time_button('NEXT')),
    ('TIME_PLAY', lambda: time_button('PLAY')),
    ('TIME_PREV', lambda: time_button('PREV')),
    ('TIME_STOP', lambda: time_button('STOP')),
    ('MOVIE_RECORD', movie_record),
    ('ZOOM', lambda: zoom('')),
    ('ZOOM_ALL', lambda: zoom('ALL')),
    ('ZOOM_SEL', lambda: zoom('SEL')),
    ('CAMERA', camera),
    ('IMAGE_PREVIEW', image_preview),
    ('NODE_YELLOW', lambda: node('y', 'Y')),
    ('NODE_RED', lambda: node('r', 'R')),
    ('NODE_BLUE', lambda: node('b', 'B')),
    ('NODE_GRAY', lambda: node('g', 'd')),
    ('DISABLED', disabled),
    ('RADIO_ON', lambda: radio(True)),
    ('RADIO_OFF', lambda: radio(False)),
    ('CHECK_ON', lambda: check(True)),
    ('CHECK_OFF', lambda: check(False)),
    ('OP_HELP', lambda: help_mark(12, 'b')),
    ('BUTTON_HELP', lambda: help_mark(16, 'b')),
]


def write_xpm(name, canvas, folder):
    palette = dict(PALETTE)
    palette.update(canvas.extra)
    used = sorted({ch for row in canvas.px for ch in row})
    lines = ['/* XPM */', 'static const char *const %s_xpm[] = {' % name]
    lines.append('"%d %d %d 1",' % (canvas.w, canvas.h, len(used)))
    for ch in used:
        colour = palette[ch]
        lines.append('"%s c %s",' % (ch, colour if colour else 'None'))
    for row in canvas.px:
        lines.append('"%s",' % ''.join(row))
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    with open(os.path.join(folder, name + '.xpm'), 'w') as out:
        out.write('\n'.join(lines) + '\n')


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, draw in PICTURES:
        write_xpm(name, draw(), folder)


if __name__ == '__main__':
    main()
