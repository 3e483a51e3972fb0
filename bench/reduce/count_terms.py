#!/usr/bin/env python3
"""Product-term counts of one bench block, as "distinct/total":

  count_terms.py reduce FILE.tm3    the C block: distinct terms, terms over all outputs
  count_terms.py espresso FILE.pla  espresso's result: rows, row-output pairs
  count_terms.py abc FILE.txt       abc's print_stats line: cubes (no sharing)
  count_terms.py le FILE.tm3 FILE.pla INPUTS
                                    "yes" when every output has no more terms in
                                    REDUCE's C block than in espresso's result
  count_terms.py per FILE.tm3 INPUTS | per FILE.pla
                                    the terms of every output, o0 first, by spaces
"""
import re
import sys

kind, path = sys.argv[1], sys.argv[2]
text = open(path).read()
def reduce_per_output(text, inputs):
    """Terms of every output of the C block, by output column (pin P<inputs+1+j>)."""
    start = text.index("#\n", text.index("\nC")) + 2
    section = text[start:text.index("$", start)]
    counts = {}
    for record in section.split(";\n"):
        record = record.strip()
        if not record or "=" not in record:
            continue
        column = int(record[1:record.index("=")], 16) - inputs - 1
        body = record[record.index("=") + 1:]
        counts[column] = counts.get(column, 0) + (body.count("\n|") + 1)
    return counts


def espresso_per_output(path):
    rows = [l.split() for l in open(path).read().splitlines() if l and l[0] in "01-"]
    counts = {}
    for _, outs in rows:
        for j, c in enumerate(outs):
            if c == "1":
                counts[j] = counts.get(j, 0) + 1
    return counts


if kind == "per":
    counts = reduce_per_output(text, int(sys.argv[3])) if len(sys.argv) > 3 else espresso_per_output(path)
    print(" ".join(str(counts.get(j, 0)) for j in range(max(counts, default=-1) + 1)))
    sys.exit(0)
if kind == "le":
    inputs = int(sys.argv[4])
    ours = reduce_per_output(text, inputs)
    rows = [l.split() for l in open(sys.argv[3]).read().splitlines() if l and l[0] in "01-"]
    theirs = {}
    for _, outs in rows:
        for j, c in enumerate(outs):
            if c == "1":
                theirs[j] = theirs.get(j, 0) + 1
    worse = [j for j, n in ours.items() if n > theirs.get(j, 0)]
    print("yes" if not worse else "NO (" + ",".join(f"o{j}" for j in worse) + ")")
elif kind == "reduce":
    start = text.index("#\n", text.index("\nC")) + 2
    section = text[start:text.index("$", start)]
    distinct, total = set(), 0
    for record in section.split(";\n"):
        if "(" not in record:
            continue
        body = record[record.index("(") + 1:record.rindex(")")]
        terms = body.split("\n|")
        total += len(terms)
        distinct.update(terms)
    print(f"{len(distinct)}/{total}")
elif kind == "espresso":
    rows = [l.split() for l in text.splitlines() if l and l[0] in "01-"]
    print(f"{len(rows)}/{sum(r[1].count('1') for r in rows)}")
else:
    cubes = re.search(r"cube\s*=\s*(\d+)", text).group(1)
    print(f"-/{cubes}")
