#!/usr/bin/env python3
"""Check the prose sources in articles/content: row count, width, code page 437, markup.

Usage: check_prose.py [file ...]   (default: every known prose file)
Exit status 1 if any file has a problem.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, '..', 'articles', 'content')

# file name -> exact number of rows
ROWS = {
    '01-emags.txt': 50, '02-the-scene.txt': 86, '03-scene-dorks.txt': 75,
    '04-top20-notes.txt': 16, '25-artist-of-the-month.txt': 11,
    '26-vexmoor.txt': 99, '27-tarrow-blenks.txt': 115, '28-pellucid.txt': 86,
    '29-drumhall.txt': 116,
}

MARKUP = re.compile(r'\{(?:\{|-\}|(\d+)(?:,(\d+))?\})')


def strip(line):
    """Return (visible text, list of errors) for one line of markup."""
    out, errors, i = [], [], 0
    while i < len(line):
        c = line[i]
        if c == '{':
            m = MARKUP.match(line, i)
            if not m:
                errors.append('bad markup at column %d: %r' % (i + 1, line[i:i + 8]))
                i += 1
                continue
            if m.group(0) == '{{':
                out.append('{')
            elif m.group(1) is not None:
                fg = int(m.group(1))
                bg = int(m.group(2)) if m.group(2) is not None else 0
                if fg > 15 or bg > 7:
                    errors.append('colour out of range: %s' % m.group(0))
            i = m.end()
        elif c == '}':
            errors.append('stray } at column %d' % (i + 1))
            out.append(c)
            i += 1
        else:
            out.append(c)
            i += 1
    return ''.join(out), errors


def check(path):
    name = os.path.basename(path)
    problems = []
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    want = ROWS.get(name)
    if want is not None and len(lines) != want:
        problems.append('%d rows, want %d' % (len(lines), want))
    for n, line in enumerate(lines, 1):
        text, errors = strip(line)
        problems += ['line %d: %s' % (n, e) for e in errors]
        if '\t' in text:
            problems.append('line %d: tab' % n)
        if len(text) > 80:
            problems.append('line %d: %d columns' % (n, len(text)))
        try:
            text.encode('cp437')
        except UnicodeEncodeError as e:
            problems.append('line %d: not in CP437: %r' % (n, text[e.start]))
    return problems


def main(argv):
    paths = argv[1:] or [os.path.join(CONTENT, n) for n in sorted(ROWS)]
    bad = False
    for p in paths:
        if not os.path.exists(p):
            print('%s: missing' % p)
            bad = True
            continue
        problems = check(p)
        bad |= bool(problems)
        print('%s: %s' % (os.path.basename(p), 'ok' if not problems else ''))
        for msg in problems:
            print('  ' + msg)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
