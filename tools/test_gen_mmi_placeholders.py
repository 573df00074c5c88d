#!/usr/bin/env python3
"""Checks that the build refuses a path to a placeholder screen.

The real content, code and list pass.  Then each case spoils one thing in a copy and expects
tools/gen_mmi.py --placeholders to refuse it with a message that names the screen: the list line
a screen that code opens left without its content, a field that opens an unlisted placeholder, a listed screen that nothing targets,
a listed screen that has content, a list line without the work that writes its screen.  Exit status 1 on the first case
that is not refused as expected.
"""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, 'Mmi', 'content')
LIST = os.path.join(CONTENT, 'names', 'placeholders.txt')
CODE = [os.path.join(ROOT, d) for d in ('screens', 'Mmi', 'control')]


def run(list_path, content=CONTENT):
    out = tempfile.mkdtemp()
    try:
        cmd = [sys.executable, os.path.join(ROOT, 'tools', 'gen_mmi.py'), '--content', content,
               '--headers', os.path.join(ROOT, 'Mmi'), '--out', out, '--params',
               os.path.join(ROOT, 'db', 'params'), '--placeholders', list_path]
        for d in CODE:
            cmd += ['--code', d]
        r = subprocess.run(cmd, capture_output=True, text=True)
        return r.returncode, r.stderr
    finally:
        shutil.rmtree(out, ignore_errors=True)


def lines():
    with open(LIST, encoding='utf-8') as f:
        return f.read().split('\n')


def write(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def expect(name, result, want):
    code, err = result
    if code == 0 or want not in err:
        print('%s: not refused as expected (exit %d, wanted "%s"):\n%s' % (name, code, want, err))
        sys.exit(1)


def main():
    code, err = run(LIST)
    if code != 0:
        print('the real content, code and list are refused:\n' + err)
        return 1
    tmp = tempfile.mkdtemp()
    try:
        # Code that opens a screen (screens/ names 04_0005) whose content is taken away.
        bare = os.path.join(tmp, 'bare')
        shutil.copytree(CONTENT, bare)
        os.remove(os.path.join(bare, 'screens', '04-0005.scr'))
        expect('a screen that code opens left without content', run(LIST, content=bare),
               'SCN_04_0005) is a placeholder')
        # A listed screen that nothing targets.
        write(os.path.join(tmp, 'extra.txt'),
              '\n'.join(lines() + ['99_0998  "Unit stages"  the HVAC unit screens']))
        expect('a listed screen targeted by nothing', run(os.path.join(tmp, 'extra.txt')),
               'SCN_99_0998 is targeted by nothing')
        # A listed screen that has content.
        write(os.path.join(tmp, 'has_content.txt'),
              '\n'.join(lines() + ['01_0922  "Unit stages"  the HVAC unit screens']))
        expect('a listed screen with content', run(os.path.join(tmp, 'has_content.txt')),
               'SCN_01_0922 has content now')
        # A line without the work that writes its screen.
        write(os.path.join(tmp, 'no_work.txt'), '\n'.join(lines() + ['04_0005  "Unit stages"']))
        expect('a line without the work that writes it', run(os.path.join(tmp, 'no_work.txt')),
               'expected \'GG_NNNN  "Screen title"  the work that writes it\'')
        # A content source whose field opens an unlisted placeholder (01_0336 has no content).
        content = os.path.join(tmp, 'content')
        shutil.copytree(CONTENT, content)
        scr = os.path.join(content, 'screens', '01-0926.scr')
        with open(scr, encoding='utf-8') as f:
            text = f.read()
        write(scr, text.replace('PUF_Put_mmi_fld\n', 'PUF_Put_mmi_fld  SCN_01_0336\n', 1))
        expect('a field that opens an unlisted placeholder', run(LIST, content=content), 'SCN_01_0336')
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
