#!/usr/bin/env python3
"""Writes the REDUCE bench set into OUTDIR.

  make_blocks.py OUTDIR

For the simple reductions: distribute_K.tm2 (K = 1 .. 12), one output whose
right side (a1|b1)&(a2|b2)&...&(aK|bK) distributes into 2^K products of K
literals.

For the minimiser: NAME.tm2 and NAME.pla, the same function as a REDUCE
block (device BENCH40 or BENCHF40) and as a PLA file for espresso and abc:
  fpla_S   16 inputs, 8 outputs, 48 product terms shared among the outputs
  pal_S    16 inputs, 8 outputs, 8 product terms each
  wide_N   12 inputs, 2 outputs, N product terms in all (N up to 500)
"""
import os
import random
import sys

out_dir = sys.argv[1]
os.makedirs(out_dir, exist_ok=True)


def symbol_table(device, inputs, outputs):
    """Symbols: P0 the device, P1.. the inputs (pins 1..), then the outputs
    (pins 33..), then the module name."""
    lines = ["P3;", "V200;", f"MS{inputs + outputs + 2:x};", f"3{device} U1;"]
    lines += [f"1{i + 1:x}P0 0 i{i};" for i in range(inputs)]
    lines += [f"1{33 + j:x}P0 0 o{j};" for j in range(outputs)]
    lines += ["5bench;", "$"]
    return "\n".join(lines) + "\n"


def term_text(term):
    literals = []
    for i, c in enumerate(term):
        if c == "1":
            literals.append(f"P{i + 1:x}")
        elif c == "0":
            literals.append(f"!P{i + 1:x}")
    return "&".join(literals)


def write_block(name, device, inputs, outputs, rows):
    """rows: list of (input part, set of outputs)."""
    body = "BP0\n"
    for j in range(outputs):
        terms = [term_text(t) for t, outs in rows if j in outs]
        if terms:
            body += f"P{inputs + 1 + j:x}=" + "|\n  ".join(terms) + ";\n"
    body += "$\n$\n"
    with open(os.path.join(out_dir, name + ".tm2"), "w") as f:
        f.write(symbol_table(device, inputs, outputs) + body)
    with open(os.path.join(out_dir, name + ".pla"), "w") as f:
        f.write(f".i {inputs}\n.o {outputs}\n.p {len(rows)}\n")
        for t, outs in rows:
            f.write(t + " " + "".join("1" if j in outs else "0" for j in range(outputs)) + "\n")
        f.write(".e\n")


def random_term(rng, inputs, literal_chance):
    return "".join(rng.choice("01") if rng.random() < literal_chance else "-" for _ in range(inputs))


def split_terms(rng, inputs, literals, splits):
    """A cube of `literals` literals written as 2^splits smaller cubes, so
    that a minimiser has something to merge."""
    positions = rng.sample(range(inputs), literals + splits)
    base = ["-"] * inputs
    for p in positions[:literals]:
        base[p] = rng.choice("01")
    terms = []
    for value in range(1 << splits):
        t = list(base)
        for b, p in enumerate(positions[literals:]):
            t[p] = "1" if (value >> b) & 1 else "0"
        terms.append("".join(t))
    return terms


for k in range(1, 13):
    inputs = 2 * k
    factors = [f"(P{2 * i + 1:x}|\n  P{2 * i + 2:x})" for i in range(k)]
    body = f"BP0\nP{inputs + 1:x}=" + "&".join(factors) + ";\n$\n$\n"
    with open(os.path.join(out_dir, f"distribute_{k}.tm2"), "w") as f:
        f.write(symbol_table("BENCH40", inputs, 1) + body)

# Terms are cubes split into smaller ones, shuffled, with some random terms
# beside them: each block has both merging and overlap to work on.
for seed in range(3):
    rng = random.Random(100 + seed)
    rows = []
    for _ in range(10):
        outs = set(rng.sample(range(8), rng.randint(1, 3)))
        rows += [(t, outs) for t in split_terms(rng, 16, rng.randint(2, 4), 2)]
    rows += [(random_term(rng, 16, 0.5), set(rng.sample(range(8), rng.randint(1, 2)))) for _ in range(8)]
    rng.shuffle(rows)
    write_block(f"fpla_{seed}", "BENCHF40", 16, 8, rows)

    rng = random.Random(200 + seed)
    rows = []
    for j in range(8):
        rows += [(t, {j}) for t in split_terms(rng, 16, rng.randint(2, 4), 2)]
        rows += [(t, {j}) for t in split_terms(rng, 16, rng.randint(2, 4), 2)]
    rng.shuffle(rows)
    write_block(f"pal_{seed}", "BENCH40", 16, 8, rows)

for count in (100, 250, 500):
    rng = random.Random(300 + count)
    rows = []
    while len(rows) < count * 3 // 4:
        out = {rng.randrange(2)}
        rows += [(t, out) for t in split_terms(rng, 12, rng.randint(3, 6), rng.randint(1, 3))]
    rows = rows[:count * 3 // 4]
    rows += [(random_term(rng, 12, 0.6), {rng.randrange(2)}) for _ in range(count - len(rows))]
    rng.shuffle(rows)
    write_block(f"wide_{count}", "BENCHF40", 12, 2, rows)

# Minterm lists: every minterm of the function a row of its own.
#   cmp6     12 inputs, 1 output: a > b for two 6-bit numbers
#   dec12    16 inputs, 1 output: the 12-bit addresses of four 1K windows
#            whose upper nibble selects (a decoder written out)
def minterm_rows(inputs, on):
    return [(format(m, f"0{inputs}b")[::-1], {0}) for m in range(1 << inputs) if on(m)]


write_block("cmp6", "BENCHF40", 12, 1, minterm_rows(12, lambda m: (m & 63) > (m >> 6)))
rng = random.Random(500)
windows = rng.sample(range(64), 4)
write_block("dec12", "BENCHF40", 16, 1,
            minterm_rows(16, lambda m: (m >> 10) in windows and (m & 0x3FF) % 7 < 2))

# Near-tautologies: cubes of 2-4 literals that miss three holes (cubes of
# 5-6 literals), 150 of them: their union is almost every minterm of 16
# inputs.
def disjoint(a, b):
    return any(x != "-" and y != "-" and x != y for x, y in zip(a, b))


for seed in range(2):
    rng = random.Random(600 + seed)
    holes = []
    for _ in range(3):
        t = ["-"] * 16
        for p in rng.sample(range(16), rng.randint(5, 6)):
            t[p] = rng.choice("01")
        holes.append("".join(t))
    rows = []
    while len(rows) < 150:
        t = ["-"] * 16
        for p in rng.sample(range(16), rng.randint(2, 4)):
            t[p] = rng.choice("01")
        t = "".join(t)
        if all(disjoint(t, h) for h in holes):
            rows.append((t, {0}))
    write_block(f"ntaut_{seed}", "BENCHF40", 16, 1, rows)

# The same kind of block at 14 to 24 inputs: 400 cubes over 2 outputs, so
# that the time can be read against the width.
for inputs in range(14, 25):
    rng = random.Random(700 + inputs)
    rows = []
    while len(rows) < 300:
        rows += [(t, {rng.randrange(2)}) for t in split_terms(rng, inputs, rng.randint(4, 7), 2)]
    rows = rows[:300] + [(random_term(rng, inputs, 0.45), {rng.randrange(2)}) for _ in range(100)]
    rng.shuffle(rows)
    write_block(f"width_{inputs}", "BENCHF40", inputs, 2, rows)
