#!/usr/bin/env python3
"""Reads pairs of screen source files with the build's own reader and compares what it reads:
texts, fields, flags, functions and title.  Arguments: the source folder, then pairs of
original and written file.  Prints one line per difference; exit status 1 when any."""
import os
import sys

sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import gen_mmi  # noqa: E402

KEPT = ('texts', 'fields', 'start', 'update', 'access', 'title', 'syms', 'declared_counts')


def read(path):
    faults = gen_mmi.Faults()
    screens = gen_mmi.read_screen_file(path, faults)
    out = {}
    for key, scr in screens.items():
        out[key] = {k: getattr(scr, k) for k in KEPT}
        for item in out[key]['texts'] + out[key]['fields']:
            item.pop('where', None)
    return out, list(faults)


def main():
    bad = 0
    pairs = sys.argv[2:]
    for old, new in zip(pairs[0::2], pairs[1::2]):
        a, fa = read(old)
        b, fb = read(new)
        if fb and not fa:
            print('%s: %s' % (new, fb[0]))
            bad += 1
        if a != b:
            for key in sorted(set(a) | set(b)):
                for k in KEPT:
                    va = a.get(key, {}).get(k)
                    vb = b.get(key, {}).get(k)
                    if va != vb:
                        print('%s: screen %d %s: %r != %r' % (new, key, k, va, vb))
                        break
            bad += 1
    print('%d of %d differ' % (bad, len(pairs) // 2))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
