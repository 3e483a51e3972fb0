#!/usr/bin/env python3
"""Writes the print programs of jedlist/parts/*.cpp: each part's steps and text
lines, with the heading lines aligned to the columns the steps print, and a
check that every fuse of the part is printed exactly once.  Run it from any
folder after changing a layout: python3 jedlist/parts/layouts.py"""

import os

BACK = {20, 21, 22, 23}
PAIR = {10, 12, 17, 22, 25}

class Fuses:
    def __init__(self, op, start, labels, caption=None):
        self.op, self.start, self.labels, self.caption = op, start, labels, caption
        self.count = len(labels)
    def width(self): return self.count * (1 if self.op == 25 else 2)
    def end(self):
        d = -1 if self.op in BACK else 1
        return self.start + d * self.count * (2 if self.op in PAIR else 1)

class Char:
    def __init__(self, c): self.c = c
    def width(self): return 1

class Part:
    def __init__(self, name, fuses, title, summary):
        self.name, self.highest, self.title, self.summary = name, fuses - 1, title, summary
        self.steps, self.texts = [], []
        self.touched = [0] * fuses
    def step(self, op, arg): self.steps.append((op, arg))
    def text(self, t): self.step(1, 0); self.texts.append(t)
    def move(self, cur, target):
        if target > cur: self.step(6, target - cur)
        elif target < cur: self.step(7, cur - target)
    def items(self, items, cur, base=0):
        for it in items:
            if isinstance(it, Char): self.step(0, ord(it.c)); continue
            self.move(cur, it.start); self.step(it.op, it.count); cur = it.end()
            self.mark(base, it)
        return cur
    def mark(self, base, it):
        d = -1 if it.op in BACK else 1
        n = it.count * (2 if it.op in PAIR else 1)
        for k in range(n):
            f = base + it.start + d * k
            self.touched[f] += 1

def columns(prefix_width, items):
    """Column of the character each fuse item prints, per item."""
    col, out = prefix_width, []
    for it in items:
        if isinstance(it, Char): col += 1; out.append(None); continue
        step = 1 if it.op == 25 else 2
        first = col + step - 1
        out.append([first + step * k for k in range(it.count)])
        col += it.width()
    return out, col

def header_lines(prefix_label, prefix_width, items, caption_rows=1):
    cols, width = columns(prefix_width, items)
    lines = []
    # caption line(s)
    cap = [' '] * (width + 2)
    for it, cs in zip(items, cols):
        if cs is None or not getattr(it, 'caption', None): continue
        c = it.caption; mid = (cs[0] + cs[-1]) // 2; s = max(cs[0] - 1, mid - len(c) // 2)
        for k, ch in enumerate(c): 
            if s + k < len(cap): cap[s + k] = ch
            else: cap.append(ch)
    lines.append(''.join(cap).rstrip())
    depth = max((len(l) for it in items if isinstance(it, Fuses) for l in it.labels), default=1)
    for lvl in range(depth, 0, -1):
        row = [' '] * (width + 1)
        if lvl == 1:
            for k, ch in enumerate(prefix_label): row[k] = ch
        for it, cs in zip(items, cols):
            if cs is None: 
                continue
            for lab, c in zip(it.labels, cs):
                if len(lab) >= lvl: row[c] = lab[len(lab) - lvl]
        lines.append(''.join(row).rstrip())
    # put bars of Char('|') into label lines
    col = prefix_width
    barcols = []
    for it in items:
        if isinstance(it, Char):
            if it.c == '|': barcols.append(col)
            col += 1
        else: col += it.width()
    out = [lines[0]]
    for l in lines[1:]:
        l = list(l.ljust(width))
        for b in barcols: l[b] = '|'
        out.append(''.join(l).rstrip())
    sep = list('-' * width)
    for b in barcols: sep[b] = '+'
    out.append(''.join(sep))
    return out, cols, width

def block(p, count, stride, base0, items, labels, prefix_width):
    """A loop printing `count` rows of `items`, row k based at base0 + k*stride."""
    first = next(it.start for it in items if isinstance(it, Fuses))
    p.step(5, base0 + first); p.step(3, count)
    # each row: label text, items, end text
    p.step(1, 0)
    cur = p.items(items, first, base0)
    # record the touched fuses of the other rows too
    for k in range(1, count):
        for it in items:
            if isinstance(it, Fuses): p.mark(base0 + k * stride, it)
    p.step(1, 0)
    p.move(cur, stride + first)
    p.step(4, 0)
    for lab in labels:
        p.texts.append(lab.ljust(prefix_width))
        p.texts.append('\n')
    # the texts were appended in the order the loop uses them: label, end, label, end...

def line(p, label, prefix_width, items, base=0):
    """A single line: label, then fuse items at absolute positions."""
    first = next(it.start for it in items if isinstance(it, Fuses))
    p.step(5, base + first)
    p.text(label.ljust(prefix_width))
    p.items(items, first, base)
    p.text('\n')

def groups(op, start, names, size, caption=None):
    """Fuse items of `size` columns each, separated by blanks."""
    out = []
    pair = 2 if op in PAIR else 1
    d = -1 if op in BACK else 1
    s = start
    for g in range(0, len(names), size):
        chunk = names[g:g + size]
        it = Fuses(op, s, chunk, caption if g == 0 else None)
        out.append(it); s = it.end()
        if g + size < len(names): out.append(Char(' '))
    # one caption over the whole run
    if caption:
        out[0].caption = None
        runs = [it for it in out if isinstance(it, Fuses)]
        runs[len(runs) // 2].caption = caption
    return out

def write(p, path):
    assert len(p.steps) <= 300 and len(p.texts) <= 300, (p.name, len(p.steps), len(p.texts))
    bad = [i for i, t in enumerate(p.touched) if t != 1]
    assert not bad, (p.name, 'fuses not printed exactly once', bad[:10], len(bad))
    def cstr(s):
        return '"' + s.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n') + '"'
    ident = ('p' if p.name[0].isdigit() else '') + p.name.lower()
    lines = []
    lines.append('// %s: %s' % (p.name, p.summary))
    lines.append('#include "jedlist/part_table.h"')
    lines.append('')
    lines.append('namespace jedlist::parts_data {')
    lines.append('')
    lines.append('namespace {')
    lines.append('')
    lines.append('const print_step steps[] = {')
    row = []
    for op, arg in p.steps:
        row.append('{%d, %d}' % (op, arg))
    for k in range(0, len(row), 8):
        lines.append('    ' + ', '.join(row[k:k + 8]) + ',')
    lines.append('};')
    lines.append('')
    lines.append('const char* const texts[] = {')
    for t in p.texts: lines.append('    %s,' % cstr(t))
    lines.append('};')
    lines.append('')
    lines.append('}  // namespace')
    lines.append('')
    lines.append('extern const part_program %s = {"%s", %d, steps, sizeof steps / sizeof steps[0], texts,' % (ident, p.name, p.highest))
    lines.append('                                 sizeof texts / sizeof texts[0]};')
    lines.append('')
    lines.append('}  // namespace jedlist::parts_data')
    open(path, 'w').write('\n'.join(lines) + '\n')

def nums(hi, lo, prefix=''):
    return [prefix + str(k) for k in range(hi, lo - 1, -1)]

OUT = os.path.dirname(os.path.abspath(__file__))
W = 8  # width of the row label column: "TERM" and its number

def term_labels(n, fmt='%4d   '):
    return [fmt % k for k in range(n)]

def title_lines(p, device_line):
    return ['\n' + p.title + '\n', device_line]

def fpla(name, fuses, summary, title, n_in, n_terms, n_out, in_caption='INPUT (Im)', out_caption='OUTPUT (Fp)',
         exact_steps=None):
    """An FPLA: per term 2*n_in AND fuses (input k true at 2k, complement at
    2k+1) and n_out OR fuses (output k at 2*n_in + k), then n_out polarity
    fuses (output k at n_terms*stride + k, blown = active low)."""
    p = Part(name, fuses, title, summary)
    stride = 2 * n_in + n_out
    pol = n_terms * stride
    items = groups(22, 2 * n_in - 1, nums(n_in - 1, 0), 4, in_caption) + [Char('|')] + \
            groups(23, stride - 1, nums(n_out - 1, 0), 4, out_caption)
    head, cols, width = header_lines('TERM', W, items)
    or_col = cols[[i for i, it in enumerate(items) if isinstance(it, Char) and it.c == '|'][0] + 1][0] - 1
    p.step(24, 0)
    p.text('\n' + title + '\n\n')
    p.text('POLARITY (H = active high, L = active low)'.rjust(or_col - 1) + ' ')
    pol_items = groups(20, pol + n_out - 1, nums(n_out - 1, 0), 4)
    p.step(5, pol + n_out - 1)
    cur = pol + n_out - 1
    for it in pol_items:
        if isinstance(it, Char): p.step(0, 32)
        else: p.step(it.op, it.count); p.mark(0, it)
    # The six heading lines: end of the polarity line, AND/OR line, captions, labels, rule.
    andor = [' '] * width
    def put(s, at):
        for k, ch in enumerate(s): andor[at + k] = ch
    put('AND', (W + or_col) // 2 - 1); put('OR', or_col + (width - or_col) // 2 - 1)
    hdr = ['\n\n', ''.join(andor).rstrip() + '\n'] + [h + '\n' for h in head]
    while len(hdr) < 6: hdr.insert(1, '\n')
    assert len(hdr) == 6, hdr
    p.step(3, 6); p.step(1, 0); p.step(4, 0); p.texts.extend(hdr)
    if exact_steps:
        # the rows as the program is given, step for step
        p.steps.extend(exact_steps)
        for k in range(n_terms):
            for it in items:
                if isinstance(it, Fuses): p.mark(k * stride, it)
        for lab in term_labels(n_terms): p.texts += [lab.ljust(W), '\n']
    else:
        block(p, n_terms, stride, 0, items, term_labels(n_terms), W)
    p.step(2, 0)
    return p

# ---------------------------------------------------------------- 82S100
exact = [(5, 31), (3, 48), (1, 0), (22, 4), (0, 32), (22, 4), (0, 32), (22, 4), (0, 32), (22, 4), (6, 40),
         (0, 124), (23, 4), (0, 32), (23, 4), (6, 40), (1, 0), (4, 0)]
p = fpla('82S100', 1928, '16 inputs, 48 product terms, 8 outputs with programmable polarity (FPLA)',
         '82S100 FPLA PROGRAM TABLE  (16 x 48 x 8)', 16, 48, 8, exact_steps=exact)
want = [(24,0),(1,0),(1,0),(5,1927),(20,4),(0,32),(20,4),(3,6),(1,0),(4,0)] + exact + [(2,0)]
assert p.steps == want, p.steps
write(p, OUT + '/82s100.cpp')

# ---------------------------------------------------------------- 82S161
p = fpla('82S161', 1544, '12 inputs, 48 product terms, 8 outputs with programmable polarity (FPLA)',
         '82S161 FPLA PROGRAM TABLE  (12 x 48 x 8)', 12, 48, 8)
write(p, OUT + '/82s161.cpp')

# ---------------------------------------------------------------- PL839
p = fpla('PL839', 1094, '14 inputs, 32 product terms, 6 outputs with programmable polarity (FPLA)',
         'PL839 FPLA PROGRAM TABLE  (14 x 32 x 6)', 14, 32, 6)
write(p, OUT + '/pl839.cpp')

# ---------------------------------------------------------------- gate arrays
def fpga(name, fuses, summary, title, n_in, n_gates, heading_name=None):
    """An FPGA: gate g has 2*n_in input fuses at g*2*n_in (input k true at
    2k, complement at 2k+1); the polarity fuses of the gates follow."""
    p = Part(name, fuses, title, summary)
    stride = 2 * n_in
    pol = n_gates * stride
    items = groups(22, stride - 1, nums(n_in - 1, 0), 4, 'INPUT (Im)')
    head, cols, width = header_lines('GATE', W, items)
    p.step(24, 0)
    p.text('\n' + title + '\n\n')
    # polarity line with its own labels
    pol_items = groups(20, pol + n_gates - 1, nums(n_gates - 1, 0), 4)
    phead, pcols, pwidth = header_lines('', W + 14, pol_items)
    p.text('OUTPUT (Fn)'.ljust(W + 14) + phead[-2][W + 14:] + '\n')
    p.step(5, pol + n_gates - 1)
    p.text('ACTIVE LEVEL'.ljust(W + 14))
    for it in pol_items:
        if isinstance(it, Char): p.step(0, 32)
        else: p.step(it.op, it.count); p.mark(0, it)
    p.text('\n\n')
    for h in head: p.text(h + '\n')
    block(p, n_gates, stride, 0, items, ['%4d   ' % g for g in range(n_gates)], W)
    p.step(2, 0)
    return p

p = fpga('82S103', 297, '16 inputs, 9 NAND gates with programmable polarity (FPGA)',
         '82S102 FPGA PROGRAM TABLE  (16 x 9)', 16, 9)
write(p, OUT + '/82s103.cpp')
p = fpga('82S162', 225, '12 inputs, 9 NAND gates with programmable polarity (FPGA)',
         '82S162 FPGA PROGRAM TABLE  (12 x 9)', 12, 9)
write(p, OUT + '/82s162.cpp')
p = fpga('82S163', 165, '16 inputs, 5 NAND gates with programmable polarity (FPGA)',
         '82S163 FPGA PROGRAM TABLE  (16 x 5)', 16, 5)
write(p, OUT + '/82s163.cpp')

# ---------------------------------------------------------------- 82S153
def pls153():
    """PLS153: 32 terms of 46 fuses (pairs of I0-I7 then B0-B9, then the
    OR fuses of B9..B0), 10 direction terms D0-D9 of 36 fuses from 1472,
    10 polarity fuses of B9..B0 from 1832 (blown = active low)."""
    p = Part('82S153', 1842, '', '8 inputs, 10 bidirectional I/O, 32 product terms, 10 direction terms (FPLA)')
    title = '82S153 FPLA PROGRAM TABLE  (18 x 42 x 10)'
    and_items = groups(22, 15, nums(7, 0), 4, 'INPUT (I)') + [Char(' ')] + \
                groups(22, 35, nums(9, 0), 5, 'I/O (B)')
    items = and_items + [Char('|')] + groups(11, 36, nums(9, 0), 5, 'OUTPUT (B)')
    head, cols, width = header_lines('TERM', W, items)
    bar = [i for i, it in enumerate(items) if isinstance(it, Char) and it.c == '|'][0]
    or_col = cols[bar + 1][0] - 1
    p.step(24, 0)
    p.text('\n' + title + '\n\n')
    p.text('POLARITY (H = active high, L = active low)'.rjust(or_col - 1) + ' ')
    p.step(5, 1832)
    for it in groups(8, 1832, nums(9, 0), 5):
        if isinstance(it, Char): p.step(0, 32)
        else: p.step(it.op, it.count); p.mark(0, it)
    andor = [' '] * width
    def put(s, at):
        for k, ch in enumerate(s): andor[at + k] = ch
    put('AND', (W + or_col) // 2 - 1); put('OR', or_col + (width - or_col) // 2 - 1)
    p.text('\n\n'); p.text(''.join(andor).rstrip() + '\n')
    for h in head: p.text(h + '\n')
    block(p, 32, 46, 0, items, term_labels(32), W)
    p.text(' ' * W + '\n')
    block(p, 10, 36, 1472, and_items, ['  D%d    ' % d for d in range(10)], W)
    p.step(2, 0)
    return p
write(pls153(), OUT + '/82s153.cpp')

# ---------------------------------------------------------------- 82S151
def pls151():
    """82S151: 12 gates of 36 fuses (pairs of I0-I5 then B0-B11), 3
    control terms of 36 fuses from 432, 12 polarity fuses of B11..B0 from
    540 and 12 output-control fuses of B11..B0 from 552."""
    p = Part('82S151', 564, '', '6 inputs, 12 bidirectional I/O, 12 NAND gates, 3 control terms (FPGA)')
    title = '82S151 FPGA PROGRAM TABLE  (18 x 12)'
    items = groups(22, 11, nums(5, 0), 3, 'INPUT (I)') + [Char(' ')] + groups(22, 35, nums(11, 0), 4, 'I/O (B)')
    head, cols, width = header_lines('GATE', W, items)
    p.step(24, 0)
    p.text('\n' + title + '\n\n')
    opt = groups(8, 540, nums(11, 0), 4)
    ohead, _, _ = header_lines('', W + 16, opt)
    p.text('OUTPUT (B)'.ljust(W + 16) + ohead[-3][W + 16:] + '\n')
    p.text(' ' * (W + 16) + ohead[-2][W + 16:] + '\n')
    line(p, 'ACTIVE LEVEL', W + 16, opt)
    line(p, 'CONTROL (A = term)', W + 16, groups(11, 552, nums(11, 0), 4))
    p.text('\n')
    for h in head: p.text(h + '\n')
    block(p, 12, 36, 0, items, ['%4d   ' % g for g in range(12)], W)
    p.text(' ' * W + '\n')
    block(p, 3, 36, 432, items, ['  C%d    ' % c for c in range(3)], W)
    p.step(2, 0)
    return p
write(pls151(), OUT + '/82s151.cpp')

# ---------------------------------------------------------------- sequencers
def fpls(name, fuses, summary, title, n_in, n_state, n_out, ident):
    """An FPLS: per term the pairs of I0..I(n-1), of the present states
    P0..P5 and of the complement input C, then the S/R pairs of the next
    states N0..N5 and of the outputs F0..F7; one option fuse at the end."""
    p = Part(name, fuses, title, summary)
    a_in, a_p = 0, 2 * n_in
    a_c = a_p + 2 * n_state
    a_n = a_c + 2
    a_f = a_n + 2 * n_state
    stride = a_f + 2 * n_out
    assert 48 * stride + 1 == fuses, (name, stride)
    items = groups(22, a_c + 1, ['C'], 1) + [Char('|')] + \
            groups(22, a_p - 1, nums(n_in - 1, 0), 4, 'INPUT (Im)') + [Char('|')] + \
            groups(22, a_c - 1, nums(n_state - 1, 0), 6, 'PRESENT (Ps)') + [Char('|')] + \
            groups(22, a_f - 1, nums(n_state - 1, 0), 6, 'NEXT (Ns)') + [Char('|')] + \
            groups(22, stride - 1, nums(n_out - 1, 0), 4, 'OUTPUT (Fr)')
    head, cols, width = header_lines('TERM', W, items)
    p.step(24, 0)
    p.text('\n' + title + '\n\n')
    line(p, 'OPTION FUSE (A = pin %s, . = pin %s)' % ident, 40, [Fuses(11, fuses - 1, ['o'])])
    p.text('\n')
    for h in head: p.text(h + '\n')
    block(p, 48, stride, 0, items, term_labels(48), W)
    p.step(2, 0)
    return p
write(fpls('82S105', 3553, '16 inputs, 48 product terms, 6 state and 8 output S/R flip-flops (FPLS)',
           '82S105 FPLS PROGRAM TABLE  (16 x 48 x 8)', 16, 6, 8, ('19 /OE', '19 /INIT')), OUT + '/82s105.cpp')
write(fpls('82S167', 3361, '14 inputs, 48 product terms, 6 state and 8 output S/R flip-flops (FPLS)',
           '82S167 FPLS PROGRAM TABLE  (14 x 48 x 8)', 14, 6, 8, ('19 /OE', '19 /INIT')), OUT + '/82s167.cpp')

def pls15x(name, n_b, n_f, control_labels, option_count, option_label):
    """PLS155/157/159: 32 logic terms, each the pairs of I0-I3, B0.., F0..
    (16 inputs) and C, then the OR fuses of B.. (single), the J/K pairs of
    F.. and the complement-array fuse; then the control terms (AND pairs
    only); then the option fuses."""
    fuses = 2108
    p = Part(name, fuses, '', '4 inputs, %d bidirectional I/O, %d J-K flip-flops, 32 logic terms (FPLS)' % (n_b, n_f))
    title = '%s FPLS PROGRAM TABLE  (16 x 45 x 12)' % name
    a_b, a_f, a_c = 8, 8 + 2 * n_b, 8 + 2 * n_b + 2 * n_f
    assert a_c == 32
    o_b = 34; o_f = o_b + n_b; o_c = o_f + 2 * n_f
    stride = o_c + 1
    ctl = len(control_labels)
    base_ctl = 32 * stride
    base_opt = base_ctl + 34 * ctl
    assert base_opt + option_count == fuses, (name, base_opt, option_count)
    and_items = groups(22, 33, ['C'], 1) + [Char('|')] + groups(22, 7, nums(3, 0), 4, 'I') + [Char(' ')] + \
                groups(22, a_f - 1, nums(n_b - 1, 0), 4, 'B (I)') + [Char(' ')] + \
                groups(22, a_c - 1, nums(n_f - 1, 0), 4, 'F (Q)')
    items = and_items + [Char('|')] + groups(11, o_b, nums(n_b - 1, 0), 4, 'B (O)') + [Char(' ')] + \
            groups(22, o_c - 1, nums(n_f - 1, 0), 4, 'F (J/K)') + [Char('|')] + groups(11, o_c, ['C'], 1)
    head, cols, width = header_lines('TERM', W, items)
    p.step(24, 0)
    p.text('\n' + title + '\n\n')
    if option_count:
        opt = groups(9, base_opt, nums(option_count - 1, 0), 4)
        line(p, option_label, 40, opt)
        p.text('\n')
    for h in head: p.text(h + '\n')
    block(p, 32, stride, 0, items, term_labels(32), W)
    p.text(' ' * W + '\n')
    block(p, ctl, 34, base_ctl, and_items, ['  %-6s' % c for c in control_labels], W)
    p.step(2, 0)
    return p
write(pls15x('82S155', 8, 4, ['D%d' % k for k in range(8)] + ['FC', 'PA', 'RA', 'PB', 'RB', 'OE'], 0, ''),
      OUT + '/82s155.cpp')
write(pls15x('82S157', 6, 6, ['D%d' % k for k in range(6)] + ['FC', 'PA', 'RA', 'PB', 'RB', 'OE'], 4,
             'OPTION FUSES (H = blown)'), OUT + '/82s157.cpp')
write(pls15x('82S159', 4, 8, ['D%d' % k for k in range(4)] + ['FC', 'PA', 'RA', 'PB', 'RB', 'OE'], 8,
             'FLIP-FLOP TYPE (H = D, L = J-K)'), OUT + '/82s159.cpp')
