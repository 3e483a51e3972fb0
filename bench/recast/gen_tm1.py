#!/usr/bin/env python3
"""Writes a .tm1 module with set arithmetic on n-bit sets.

  gen_tm1.py WIDTH KIND [COPIES] > file.tm1

KIND "constant": incrementer, adder of a sparse constant, comparisons and
equality against constants, element-wise logic (what RECAST writes grows
with the square of the width at most).
KIND "signals": an adder and a comparator of two signal sets (what RECAST
writes doubles with every bit: a ripple carry is written out in full at
every use).
"""
import sys

width = int(sys.argv[1])
kind = sys.argv[2]
copies = int(sys.argv[3]) if len(sys.argv) > 3 else 1

# Entries: 0 module name, then sets A, B, S (n each), then single outputs.
names = ["bench"] + [f"a{i}" for i in range(width)] + [f"b{i}" for i in range(width)] \
    + [f"s{i}" for i in range(width)] + [f"t{i}" for i in range(width)] + ["lt", "ge", "eq", "ne"]
index = {n: i for i, n in enumerate(names)}


def ref(name):
    return f"P{index[name]:x}"


def vec(prefix):
    return "[" + ",".join(ref(f"{prefix}{i}") for i in reversed(range(width))) + "]"


A, B, S, T = vec("a"), vec("b"), vec("s"), vec("t")
mask = (1 << width) - 1
sparse = 0x01010101 & mask  # a constant with few ones keeps the carries short
mid = (0x5A5A5A5A & mask) | 1

out = ['"RECAST bench"', "P1;", "V200;", f"MS{len(names):x};", "5bench;"]
out += [f"1 0 P0 0 {n};" for n in names[1:]]
out.append("$")
if kind == "constant":
    eqs = [
        f"{S} : {S} Q52 N1;",
        f"{T} = {A} Q52 N{sparse:x};",
        f"{ref('lt')} = {A} Q5b N{mid:x};",
        f"{ref('ge')} = {B} Q5e N{mid:x};",
        f"{ref('eq')} = {A} Q5f N{mid:x};",
        f"{ref('ne')} = ({A} & {B}) Q60 ({A} | N{sparse:x});",
    ]
else:
    eqs = [f"{S} = {A} Q52 {B};", f"{ref('lt')} = {A} Q5b {B};"]
# Each copy is a record group of its own (headed by another entry), so the
# copies are rewritten and written one by one rather than merged.
for c in range(copies):
    out.append("A" + f"P{1 + c % (len(names) - 1):x}")
    out += eqs
    out.append("$")
out.append("$")
print("\n".join(out))
