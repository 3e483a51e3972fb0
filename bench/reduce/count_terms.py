#!/usr/bin/env python3
"""Product-term counts of one bench block, as "distinct/total":

  count_terms.py reduce FILE.tm3    the C block: distinct terms, terms over all outputs
  count_terms.py espresso FILE.pla  espresso's result: rows, row-output pairs
  count_terms.py abc FILE.txt       abc's print_stats line: cubes (no sharing)
"""
import re
import sys

kind, path = sys.argv[1], sys.argv[2]
text = open(path).read()
if kind == "reduce":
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
