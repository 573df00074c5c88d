#!/usr/bin/env python3
"""Checks the icon picture converter: the bytes of each format for a known picture, and the
refusal, with a message that names the fault, of pictures the firmware could not use.  Exit
status 1 on the first failed check."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_lcd_icons  # noqa: E402


class Faults:
    def __init__(self):
        self.lines = []

    def add(self, where, text):
        self.lines.append('%s: %s' % (where, text))


def convert(text, name, w=1, h=1, frames=1):
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False, encoding='utf-8') as f:
        f.write(text)
        path = f.name
    try:
        faults = Faults()
        art = gen_lcd_icons.read_art(path, faults)
        out = gen_lcd_icons.icon_bitmaps(art, name, w, h, frames, faults)
        return out, faults.lines
    finally:
        os.remove(path)


def check(cond, what):
    if not cond:
        print('FAILED: ' + what, file=sys.stderr)
        sys.exit(1)


PICTURE = 'ICO_X\nKW.R....\n' + '........\n' * 9

(f1, f2, f3, f4), faults = convert(PICTURE, 'X')
check(not faults, 'a good picture is taken: %s' % faults)
check(f1[0] == 0b10010000 and len(f1) == 10, 'format 1: black and red ink, white and clear not')
check(f2[:2] == bytes([0x0F, 0xD9]) and f2[4] == 0xDD and len(f2) == 40,
      'format 2: colour nibbles, 13 for transparent')
check(f3[:4] == bytes([0b11000011, 0b00000000, 0b11000011, 0]) and len(f3) == 40,
      'format 3: every pixel doubled both ways')
check(f4[:8] == bytes([0, 0, 15, 15, 255, 255, 9, 9]) and f4[16:24] == f4[:8] and len(f4) == 320,
      'format 4: colour bytes doubled both ways, 0xFF for transparent')

(m1, m2, m3, m4), faults = convert(PICTURE.replace('ICO_X', 'ICO_X mono'), 'X')
check(not faults and m1 and m3 and m2 is None and m4 is None, 'mono pictures: formats 1 and 3 only')

(d1, _d2, _d3, _d4), faults = convert('ICO_*\n' + 'K.......\n' * 10, 'Spare_6600', frames=2)
check(not faults and len(d1) == 20, 'the default picture serves a one-cell icon of every frame')

REFUSED = [
    ('ICO_X\n' + 'K.......\n' * 9, 'X', (1, 1, 1), 'pixel rows'),
    ('ICO_X\n' + 'K......\n' * 10, 'X', (1, 1, 1), 'pixels wide'),
    ('ICO_X\n' + 'F.......\n' * 10, 'X', (1, 1, 1), 'unknown pixel characters F'),
    ('ICO_X\n' + 'K.......\n' * 10, 'X', (1, 1, 2), 'need 20'),
    ('ICO_*\n' + 'K.......\n' * 10, 'BIG', (2, 2, 1), 'no picture of ICO_BIG'),
    ('K.......\n', 'X', (1, 1, 1), 'before the first'),
    (PICTURE + PICTURE, 'X', (1, 1, 1), 'a second picture'),
]
for text, name, (w, h, frames), message in REFUSED:
    _out, faults = convert(text, name, w, h, frames)
    check(any(message in f for f in faults), 'refused with "%s": %s' % (message, faults))
print('icon pictures: all checks passed')
