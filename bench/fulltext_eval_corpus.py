#!/usr/bin/env python3
"""Writes the evaluation corpus of the full-text index: documents of real
Russian running text from Debian's packages (maint-guide-ru, manpages-ru,
fortunes-ru), each a plain UTF-8 file doc-NNNN.txt of about PAGES pages.

Usage: fulltext_eval_corpus.py OUTDIR [COUNT] [PAGES]
"""
import glob
import gzip
import html
import os
import random
import re
import subprocess
import sys

PAGE_CHARS = 2400  # about the text of one page of a methodical document


def maint_guide():
    for name in sorted(glob.glob('/usr/share/doc/maint-guide-ru/html/*.ru.html')):
        text = open(name, encoding='utf-8').read()
        text = re.sub(r'(?s)<(script|style|pre).*?</\1>', ' ', text)
        for paragraph in re.findall(r'(?s)<p>(.*?)</p>', text):
            yield html.unescape(re.sub(r'<[^>]+>', '', paragraph))


def man_pages():
    env = dict(os.environ, MANWIDTH='400', LANG='C.UTF-8', MAN_KEEP_FORMATTING='')
    for name in sorted(glob.glob('/usr/share/man/ru/man[18]/*.gz')):
        try:
            text = subprocess.run(['man', '-l', name], env=env, capture_output=True, timeout=20, text=True).stdout
        except (subprocess.TimeoutExpired, UnicodeDecodeError):
            continue
        text = re.sub(r'.\x08', '', text)
        for paragraph in re.split(r'\n\s*\n', text):
            yield paragraph


def fortunes():
    for name in sorted(glob.glob('/usr/share/games/fortunes/ru/*')):
        if '.' in os.path.basename(name).replace('20', '', 1) and not re.search(r'\d\d\d\d\.\d\d$', name):
            continue
        try:
            text = open(name, encoding='utf-8').read()
        except UnicodeDecodeError:
            continue
        for entry in text.split('\n%\n'):
            yield re.sub(r'\n\s*--.*$', '', entry)


def russian(paragraph):
    letters = sum(1 for c in paragraph if c.isalpha())
    cyrillic = sum(1 for c in paragraph if '\u0400' <= c <= '\u04ff')
    return letters > 40 and cyrillic > 0.7 * letters


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    pages = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    os.makedirs(out, exist_ok=True)
    # Each source's paragraphs in their order, the documents dealt from
    # all three in turn, so that every kind of text is in the corpus.
    sources = [[' '.join(p.split()) for p in source() if russian(p)] for source in (maint_guide, man_pages, fortunes)]
    random.seed(21)
    written = 0
    cursor = [0, 0, 0]
    while written < count and any(cursor[i] < len(sources[i]) for i in range(3)):
        i = written % 3
        if cursor[i] >= len(sources[i]):
            i = next(k for k in range(3) if cursor[k] < len(sources[k]))
        size = random.randint(pages - 1, pages + 1) * PAGE_CHARS
        text = []
        while sum(len(p) for p in text) < size and cursor[i] < len(sources[i]):
            text.append(sources[i][cursor[i]])
            cursor[i] += 1
        written += 1
        with open(os.path.join(out, 'doc-%04d.txt' % written), 'w', encoding='utf-8') as f:
            f.write('\n'.join(text) + '\n')
    print('%d documents, %d characters' % (written, sum(os.path.getsize(p) for p in glob.glob(os.path.join(out, '*.txt')))))


main()
