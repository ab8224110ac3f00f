#!/usr/bin/env python3
"""Recall and precision of the full-text index, at document level, per kind
of query: each query of QUERIES (fulltext_eval_truth.js) is run through
`folioscope-catalogue text-search INDEX QUERY` and its documents compared
with the ones it must find.

Usage: fulltext_eval_score.py TOOL INDEX QUERIES [DETAILS]
Prints one line a kind and one for all (the means over the queries);
DETAILS, when named, gets one line a query, and under a query that missed
or over-matched one line a document: `missed NUMBER: forms it holds` or
`false NUMBER: the words its snippet marks`.
"""
import collections
import re
import subprocess
import sys

tool, index, queries = sys.argv[1:4]
details = open(sys.argv[4], 'w', encoding='utf-8') if len(sys.argv) > 4 else None
by_kind = collections.defaultdict(list)
for line in open(queries, encoding='utf-8'):
    kind, query, relevant, forms = (line.rstrip('\n').split('\t') + [''])[:4]
    relevant = set(relevant.split('|')) if relevant else set()
    forms = dict(entry.split(':', 1) for entry in forms.split('|')) if forms else {}
    run = subprocess.run([tool, 'text-search', index, query], capture_output=True, text=True)
    if run.returncode not in (0, 1):
        sys.exit('%s: %s' % (query, run.stderr.strip()))
    rows = [row.split('\t') for row in run.stdout.splitlines() if row]
    found = {row[0] for row in rows}
    marked = {row[0]: sorted({w.lower() for w in re.findall(r'<b>(.*?)</b>', row[-1])}) for row in rows}
    hits = len(found & relevant)
    recall = hits / len(relevant) if relevant else 1.0
    precision = hits / len(found) if found else (1.0 if not relevant else 0.0)
    by_kind[kind].append((recall, precision))
    if details:
        details.write('%s\t%s\t%d of %d\trecall %.2f\tprecision %.2f\n' % (kind, query, hits, len(relevant), recall, precision))
        for number in sorted(relevant - found):
            details.write('\t\tmissed %s: %s\n' % (number, forms.get(number, '')))
        for number in sorted(found - relevant):
            details.write('\t\tfalse %s: %s\n' % (number, ','.join(marked[number])))

def line(name, scores):
    recall = sum(s[0] for s in scores) / len(scores)
    precision = sum(s[1] for s in scores) / len(scores)
    print('%-32s %3d queries   recall %.3f   precision %.3f' % (name, len(scores), recall, precision))

for kind in sorted(by_kind):
    line(kind, by_kind[kind])
line('all', [s for scores in by_kind.values() for s in scores])
