// The queries of the full-text evaluation and the documents each must find,
// the truth told by Az.Morph (the OpenCorpora dictionary, the one pymorphy2
// reads), a lemmatiser of its own, independent of the index's stems and of
// hunspell. Each query names a word in a form that few documents hold, so
// that most of the documents it must find hold other forms.
//
// node fulltext_eval_truth.js TEXTS MANIFEST [SEED] > queries.tsv
//   TEXTS: the folder of doc-NNNN.txt and broken.tsv (fulltext-bench eval-pdfs)
//   MANIFEST: registration number, tab, text file (the same command's output)
//   SEED: another fixed choice of queries (default 21), a set of its own
// Prints: kind, tab, query, tab, the registration numbers it must find, joined by '|',
// tab, the forms each of them holds ('number:form,form|…'), for the report of misses.
'use strict';
const fs = require('fs');
const path = require('path');
const Az = require('az');

const [texts, manifestFile, seedArgument] = process.argv.slice(2);
const regNoOf = new Map(fs.readFileSync(manifestFile, 'utf8').trim().split('\n').map((line) => line.split('\t').reverse()));

// A fixed sequence of choices, so that every run asks the same queries.
let seed = Number(seedArgument || 21);
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const shuffled = (list) => list.map((item) => [random(), item]).sort((a, b) => a[0] - b[0]).map((pair) => pair[1]);
const fold = (word) => word.toLowerCase().replace(/ё/g, 'е');

Az.Morph.init(path.join(path.dirname(require.resolve('az')), '..', 'dicts'), () => {
  const parsed = new Map(); // folded form -> {lemma, pos}, the most likely parse from the dictionary
  const parse = (word) => {
    const key = fold(word);
    if (!parsed.has(key)) {
      const best = Az.Morph(word.toLowerCase(), { typos: 0 }).find((p) => p.parser === 'Dictionary');
      // An ordinal is an adjective of its own, as a reader takes it: the
      // dictionary links it to its cardinal («шестидесятые» → «шестьдесят»).
      const lemma = best && (best.tag.Anum ? best.normalize(true) : best.normalize());
      parsed.set(key, best ? { lemma: fold(lemma.word), pos: String(best.tag.POST) } : null);
    }
    return parsed.get(key);
  };

  const documents = []; // {regNo, lemmas: Set, pairs: Map(pair -> Set of the words as written)}
  const byLemma = new Map(); // lemma -> {pos, forms: Map(form -> Set of documents), documents: Set}
  for (const [file, regNo] of regNoOf) {
    const text = fs.readFileSync(path.join(texts, file), 'utf8');
    const lemmas = new Set();
    const pairs = new Map();
    // Words side by side in a sentence: a phrase's truth.
    for (const sentence of text.split(/[.!?;:()\n«»"]+/)) {
      let previous = null;
      let previousWord = null;
      for (const word of sentence.match(/[а-яёА-ЯЁ]+/g) || []) {
        const found = parse(word);
        if (!found) {
          previous = null;
          continue;
        }
        lemmas.add(found.lemma);
        if (previous) {
          const pair = previous + ' ' + found.lemma;
          if (!pairs.has(pair))
            pairs.set(pair, new Set());
          pairs.get(pair).add((previousWord + ' ' + word).toLowerCase());
        }
        previous = found.lemma;
        previousWord = word;
        if (!byLemma.has(found.lemma))
          byLemma.set(found.lemma, { pos: found.pos, forms: new Map(), documents: new Set() });
        const entry = byLemma.get(found.lemma);
        const form = word.toLowerCase();
        if (!entry.forms.has(form))
          entry.forms.set(form, new Set());
        entry.forms.get(form).add(regNo);
        entry.documents.add(regNo);
      }
    }
    documents.push({ regNo, lemmas, pairs });
  }

  const queries = [];
  const used = new Set();
  const add = (kind, query, relevant, formsIn) => {
    const sorted = [...relevant].sort();
    queries.push([kind, query, sorted.join('|'), sorted.map((regNo) => regNo + ':' + formsIn(regNo).join(',')).join('|')]);
  };
  const formsOf = (entry) => (regNo) => [...entry.forms.entries()].filter((f) => f[1].has(regNo)).map((f) => f[0]).sort();
  // A lemma in 2 to 40 documents, with several forms; the query is its form
  // held by the fewest documents.
  const candidates = shuffled([...byLemma.entries()].filter(([lemma, e]) => lemma.length >= 5 && e.forms.size >= 2
    && e.documents.size >= 2 && e.documents.size <= 40));
  const rarestForm = (entry) => [...entry.forms.entries()].sort((a, b) => a[1].size - b[1].size || (a[0] < b[0] ? -1 : 1))[0][0];
  const take = (kind, count, accept, typed) => {
    let taken = 0;
    for (const [lemma, entry] of candidates) {
      if (taken === count)
        break;
      if (used.has(lemma) || !accept(lemma, entry))
        continue;
      used.add(lemma);
      add(kind, typed(rarestForm(entry), entry), entry.documents, formsOf(entry));
      ++taken;
    }
  };
  take('noun, another case or number', 12, (l, e) => e.pos === 'NOUN', (form) => form);
  take('verb, another form', 10, (l, e) => e.pos === 'VERB' || e.pos === 'INFN', (form) => form);
  take('adjective, another form', 10, (l, e) => e.pos === 'ADJF', (form) => form);
  take('capitals', 8, (l, e) => e.pos === 'NOUN' || e.pos === 'ADJF',
    (form) => (random() < 0.5 ? form[0].toUpperCase() + form.slice(1) : form.toUpperCase()));
  take('ё typed as е or е as ё', 6, (l, e) => [...e.forms.keys()].some((f) => f.includes('ё')),
    (form) => (form.includes('ё') ? form.replace(/ё/g, 'е') : form.replace(/е/, 'ё')));
  // Words broken at a line's end in the layout: their lemma, in another form.
  const broken = new Set(fs.readFileSync(path.join(texts, 'broken.tsv'), 'utf8').trim().split('\n')
    .map((line) => line.split('\t')[1]).filter(Boolean).map((word) => (parse(word) || {}).lemma).filter(Boolean));
  take('word broken at a line\'s end', 10, (l) => broken.has(l), (form) => form);

  // Phrases: an adjective and a noun side by side in two documents at least.
  const pairCount = new Map();
  for (const document of documents)
    for (const pair of document.pairs.keys())
      pairCount.set(pair, (pairCount.get(pair) || 0) + 1);
  let phrases = 0;
  for (const pair of shuffled([...pairCount.keys()].filter((p) => pairCount.get(p) >= 2 && pairCount.get(p) <= 30))) {
    if (phrases === 8)
      break;
    const [first, second] = pair.split(' ');
    const a = byLemma.get(first);
    const b = byLemma.get(second);
    if (!a || !b || a.pos !== 'ADJF' || b.pos !== 'NOUN' || first.length < 4 || second.length < 4)
      continue;
    const holding = documents.filter((d) => d.pairs.has(pair));
    const written = new Map(holding.map((d) => [d.regNo, [...d.pairs.get(pair)].sort()]));
    add('phrase', '"' + rarestForm(a) + ' ' + rarestForm(b) + '"', holding.map((d) => d.regNo), (regNo) => written.get(regNo));
    ++phrases;
  }
  for (const query of queries)
    process.stdout.write(query.join('\t') + '\n');
});
