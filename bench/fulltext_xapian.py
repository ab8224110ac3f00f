#!/usr/bin/python3
"""Xapian beside the full-text index, on the same pages: each page's text
from INDEX (as folioscope-catalogue index writes it) becomes one Xapian
document with its words' positions and Xapian's own Russian stemmer, its
document's id in a value slot that collapses the pages to the best one;
then the first 50 of a few queries are timed (median of 7, no snippets).
For the record only: the program does not use Xapian.

Usage: bench/fulltext_xapian.py INDEX.sqlite XAPIAN_DIR
(Debian's python3-xapian: scripts/install-deps.sh --bench)
"""
import sqlite3
import sys
import time
import zlib

import xapian

PAGE_BITS = 20  # a page's rowid: its document's id above, the page below


def build(index, folder):
    db = xapian.WritableDatabase(folder, xapian.DB_CREATE_OR_OVERWRITE)
    terms = xapian.TermGenerator()
    terms.set_stemmer(xapian.Stem('russian'))
    terms.set_stemming_strategy(xapian.TermGenerator.STEM_ALL)
    source = sqlite3.connect('file:%s?mode=ro' % index, uri=True)
    start = time.time()
    pages = 0
    # qCompress: the length in four bytes, then zlib's stream.
    for rowid, blob in source.execute('SELECT id, text FROM page_texts ORDER BY id'):
        document = xapian.Document()
        terms.set_document(document)
        terms.index_text(zlib.decompress(blob[4:]).decode('utf-8'))
        document.add_value(0, xapian.sortable_serialise(rowid >> PAGE_BITS))
        db.add_document(document)
        pages += 1
    db.commit()
    db.close()
    print('xapian: %d pages written in %.1f s' % (pages, time.time() - start))


def queries(folder):
    db = xapian.Database(folder)
    parser = xapian.QueryParser()
    parser.set_stemmer(xapian.Stem('russian'))
    parser.set_stemming_strategy(xapian.QueryParser.STEM_ALL)
    parser.set_database(db)
    flags = (xapian.QueryParser.FLAG_DEFAULT | xapian.QueryParser.FLAG_WILDCARD
             | xapian.QueryParser.FLAG_PHRASE | xapian.QueryParser.FLAG_BOOLEAN)
    for text in ['лечение', 'гепатит', '"острого пиелонефрита"', 'антибиот*', 'бронхит OR анемия',
                 'лечение AND детей AND NOT гепатит']:
        query = parser.parse_query(text, flags)
        times = []
        for _ in range(7):
            start = time.perf_counter()
            enquire = xapian.Enquire(db)
            enquire.set_query(query)
            enquire.set_collapse_key(0)
            found = enquire.get_mset(0, 50)
            times.append(time.perf_counter() - start)
        times.sort()
        print('%-36s about %7d pages   first 50: %6.1f ms' % (text, found.get_matches_estimated(), times[3] * 1000))


build(sys.argv[1], sys.argv[2])
queries(sys.argv[2])
