#!/usr/bin/env python3
"""Turns the icon pictures of Mmi/content/icons/art.txt into the four icon bitmap formats.

The art file holds one section per icon: a line "ICO_NAME" (or "ICO_NAME mono" for a picture that
has only the one-bit formats), then its pixel rows, 8 characters per cell column and 10 rows per
cell row, the frames one after the other.  Lines starting with '#' and blank lines are skipped.
The section "ICO_*" is the picture of every one-cell icon that has none of its own.

Pixel characters: '.' transparent (the cell's background shows), and the colours
  K black   M maroon  G green   O olive   N navy  P purple  T teal  S silver
  D grey    R red     L lime    Y yellow  B blue  A aqua    W white
(fuchsia is the transparent key of the 16-colour format and cannot be drawn).

Formats, as the firmware reads them (frames one after the other, rows of the whole icon width,
most significant bit or nibble leftmost):
  1  1 bit per pixel, 8 x 10 per cell: every colour but white is ink (1)
  2  4 bits per pixel, 8 x 10 per cell: the colour index, 13 for transparent
  3  1 bit per pixel, 16 x 20 per cell: format 1 with every pixel doubled
  4  8 bits per pixel, 16 x 20 per cell: the colour index with every pixel doubled, 0xFF for
     transparent
A "mono" picture gets formats 1 and 3 only.

Used by tools/gen_mmi.py; run alone, it checks the art file against the icon records:
  gen_lcd_icons.py ART ICONS_TXT NAMES_TXT
"""

import re
import sys

CELL_W, CELL_H = 8, 10
DEFAULT = '*'
COLOURS = {'K': 0, 'M': 1, 'G': 2, 'O': 3, 'N': 4, 'P': 5, 'T': 6, 'S': 7,
           'D': 8, 'R': 9, 'L': 10, 'Y': 11, 'B': 12, 'A': 14, 'W': 15}
TRANSPARENT = '.'
WHITE = 15
KEY_C16 = 13
KEY_C256 = 0xFF


def read_art(path, faults):
    """name (without ICO_) -> (mono, [rows], line number)."""
    art = {}
    current = None
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            where = 'art.txt:%d' % no
            m = re.fullmatch(r'ICO_(\w+|\*)( mono)?', line)
            if m:
                name = m.group(1)
                if name in art:
                    faults.add(where, 'a second picture of ICO_%s' % name)
                current = (bool(m.group(2)), [], no)
                art[name] = current
                continue
            if current is None:
                faults.add(where, 'pixels before the first "ICO_NAME" line')
                continue
            bad = sorted(set(ch for ch in line if ch != TRANSPARENT and ch not in COLOURS))
            if bad:
                faults.add(where, 'unknown pixel characters %s' % ''.join(bad))
                continue
            current[1].append(line)
    return art


def _pack_bits(pixels):
    out = bytearray()
    for x0 in range(0, len(pixels), 8):
        b = 0
        for k, p in enumerate(pixels[x0:x0 + 8]):
            if p:
                b |= 0x80 >> k
        out.append(b)
    return out


def _pack_nibbles(pixels):
    out = bytearray()
    for x0 in range(0, len(pixels), 2):
        out.append((pixels[x0] << 4) | pixels[x0 + 1])
    return out


def icon_bitmaps(art, name, width, height, frames, faults):
    """The four formats of one icon (None where it has none); None for all when it has no art."""
    entry = art.get(name)
    if entry is None and width == 1 and height == 1:
        entry = art.get(DEFAULT)
    if entry is None:
        faults.add('art.txt', 'no picture of ICO_%s (%dx%d cells)' % (name, width, height))
        return [None] * 4
    mono, rows, no = entry
    want_rows = frames * height * CELL_H
    if len(rows) != want_rows and not (entry is art.get(DEFAULT) and len(rows) == CELL_H):
        faults.add('art.txt:%d' % no, 'ICO_%s has %d pixel rows, its %d frame(s) of %dx%d cells '
                   'need %d' % (name, len(rows), frames, width, height, want_rows))
        return [None] * 4
    if len(rows) != want_rows:
        rows = rows * frames
    for k, row in enumerate(rows):
        if len(row) != width * CELL_W:
            faults.add('art.txt:%d' % no, 'ICO_%s row %d is %d pixels wide, not %d'
                       % (name, k + 1, len(row), width * CELL_W))
            return [None] * 4
    f1, f2, f3, f4 = bytearray(), bytearray(), bytearray(), bytearray()
    for row in rows:
        ink = [ch != TRANSPARENT and COLOURS[ch] != WHITE for ch in row]
        colour = [COLOURS.get(ch, -1) for ch in row]
        f1 += _pack_bits(ink)
        doubled_ink = [p for p in ink for _ in (0, 1)]
        f3 += _pack_bits(doubled_ink) * 2
        if not mono:
            f2 += _pack_nibbles([KEY_C16 if c < 0 else c for c in colour])
            f4 += bytes([KEY_C256 if c < 0 else c for c in colour for _ in (0, 1)]) * 2
    if mono:
        return [bytes(f1), None, bytes(f3), None]
    return [bytes(f1), bytes(f2), bytes(f3), bytes(f4)]


class _Faults:
    def __init__(self):
        self.lines = []

    def add(self, where, text):
        self.lines.append('%s: %s' % (where, text))


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    faults = _Faults()
    art = read_art(argv[1], faults)
    records = {}
    with open(argv[2], encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            m = re.fullmatch(r'ICO_(\w+) (\d+) (\d+) (\d+) [01]', line)
            if m:
                records[m.group(1)] = (int(m.group(2)), int(m.group(3)), int(m.group(4)))
    names = []
    with open(argv[3], encoding='utf-8') as f:
        for line in f:
            m = re.fullmatch(r'(\d+) (\w+)', line.strip())
            if m:
                names.append(m.group(2))
    for name in names:
        w, h, frames = records.get(name, (1, 1, 1))
        icon_bitmaps(art, name, w, h, frames, faults)
    for name in art:
        if name != DEFAULT and name not in names:
            faults.add('art.txt', 'ICO_%s names no icon' % name)
    for line in faults.lines:
        print(line, file=sys.stderr)
    return 1 if faults.lines else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
