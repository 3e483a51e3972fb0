#!/usr/bin/env python3
"""Writes the descriptions of devices/parts/ from the architecture tables
below (pin-out, column order of the AND array, product-term rows of each
output, enables, registers, polarity). Run from the repository root:

    python3 devices/tools/make_parts.py

The tables follow the parts' JEDEC fuse maps: fuse n of a PAL's AND array
is row n div row length, column n mod row length; column 2k is the true and
2k+1 the complement line of the k-th signal of the column list.
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'parts')
written = []


def write(name, text):
    path = os.path.join(OUT, name.lower() + '.dev')
    with open(path, 'w', newline='\n') as f:
        f.write(text)
    written.append(name)


def pad(record, comment):
    return record.ljust(44) + ' "' + comment


def reg(clock, oe, node):
    # clock pin, enable pin, -1, feedback node, clock pin; no preset,
    # reset or preload.
    return 'D %d %d -1 %d %d -1 S -1 S N' % (clock, oe, node, clock)


class pal:
    """A PAL with a single AND array of `rows` x `row_length` fuses.

    columns: pins in column-pair order.
    outputs: (pin, first_row, sum_rows, enable_row or None, mode) with mode
        'c'  combinatorial output
        'r'  D register clocked by the clock pin, enabled by the OE pin
        'x'  as 'r' with the sum rows split in two halves XORed
    polarity: 'L' inverting outputs, 'H' active high, 'P' polarity fuse per
        output after the array (intact: active low), or a dict pin -> L/H.
    """

    def __init__(self, name, title, pins, row_length, rows, columns, outputs,
                 polarity, clock=None, oe=None):
        self.name, self.title = name, title
        self.npins, self.rl, self.rows = pins, row_length, rows
        self.columns, self.outputs = columns, outputs
        self.polarity, self.clock, self.oe = polarity, clock, oe

    def text(self):
        array = self.rows * self.rl
        outs = {o[0]: o for o in self.outputs}
        gnd, vcc = self.npins // 2, self.npins
        polarity_fuses = {}
        if self.polarity == 'P':
            for k, (pin, *_rest) in enumerate(sorted(self.outputs, key=lambda o: o[1])):
                polarity_fuses[pin] = array + k
        fuses = array + len(polarity_fuses)
        col = {}
        for k, pin in enumerate(self.columns):
            col[pin] = 2 * k
        registered = [o[0] for o in self.outputs if o[4] in 'rx']
        node_of = {pin: self.npins + 1 + i for i, pin in enumerate(registered)}
        lines = ["'%s' PAL  \"%s" % (self.name, self.title),
                 '%d  "fuses' % fuses]
        if polarity_fuses:
            lines += ['2  "arrays: AND array, output polarity fuses',
                      ' 0 %d %d %d P' % (array - 1, self.rows, self.rl),
                      ' %d %d 0 1 S' % (array, fuses - 1)]
        else:
            lines += ['1  "arrays', ' 0 %d %d %d P' % (array - 1, self.rows, self.rl)]
        lines += ['0  "features',
                  '%d %d 0  "pins, nodes, extra vector columns' % (self.npins, len(registered))]
        for p in range(1, self.npins + 1):
            if p == gnd:
                lines.append(pad('G', '%d GND' % p))
            elif p == vcc:
                lines.append(pad('V', '%d VCC' % p))
            elif p == self.clock:
                lines.append(pad('C 0', '%d clock' % p))
            elif p == self.oe:
                lines.append(pad('E', '%d /OE of the registers' % p))
            elif p in outs:
                _, first, n, en, mode = outs[p]
                pol = self.polarity if isinstance(self.polarity, str) else self.polarity[p]
                inv = {'L': 'Y', 'H': 'N'}.get(pol) or 'P %d I' % polarity_fuses[p]
                start = (first * self.rl)
                if mode == 'c':
                    enable = 'Y N T %d' % (en * self.rl) if en is not None else 'N'
                    out = 'T %d %s N %d %s N' % (start, inv, n, enable)
                    if p in col:
                        lines.append(pad('P %d %d N %s' % (col[p], col[p] + 1, out), '%d i/o' % p))
                    else:
                        lines.append(pad('O %s' % out, '%d output' % p))
                else:
                    group = 'N %d' % n if mode == 'r' else 'X %d %d' % (n // 2, n // 2)
                    lines.append(pad('O T %d %s %s E I %d Y %s' % (
                        start, inv, group, self.oe, reg(self.clock, self.oe, node_of[p])),
                        '%d registered, feedback node %d' % (p, node_of[p])))
            elif p in col:
                lines.append(pad('I %d %d N' % (col[p], col[p] + 1), '%d input' % p))
            else:
                lines.append(pad('X', '%d not connected' % p))
        for p in registered:
            lines.append(pad('I %d %d N' % (col[p], col[p] + 1),
                             '%d feedback of the register of pin %d (true column: /Q)' % (node_of[p], p)))
        return '\n'.join(lines) + '\n'


def parts_20():
    # 20-pin parts: 10 inputs on the full-width column orders below.
    c16 = [2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11]       # 16L8 family
    c16r = [2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 12]     # registered family
    c16s = [2, 1, 3, 19, 4, 18, 5, 17, 6, 14, 7, 13, 8, 12, 9, 11]     # 16L2/16H2/16C1
    small = {
        10: ([2, 1, 3, 4, 5, 6, 7, 8, 9, 11], [(p, 2 * i, 2) for i, p in enumerate(range(19, 11, -1))]),
        12: ([2, 1, 3, 19, 4, 5, 6, 7, 8, 12, 9, 11],
             [(18, 0, 4), (17, 4, 2), (16, 6, 2), (15, 8, 2), (14, 10, 2), (13, 12, 4)]),
        14: ([2, 1, 3, 19, 4, 18, 5, 6, 7, 13, 8, 12, 9, 11],
             [(17, 0, 4), (16, 4, 4), (15, 8, 4), (14, 12, 4)]),
        16: (c16s, [(16, 0, 8), (15, 8, 8)]),
    }
    size_of = {10: '10', 12: '12', 14: '14', 16: '16'}
    counts = {10: '8', 12: '6', 14: '4', 16: '2'}
    for n, (cols, outs) in small.items():
        rl = 2 * len(cols)
        for pol, letter in (('H', 'H'), ('L', 'L')):
            name = 'P%s%s%s' % (size_of[n], letter, counts[n])
            title = '20-pin PAL: %d inputs, %s active-%s outputs' % (n, counts[n], 'high' if pol == 'H' else 'low')
            yield pal(name, title, 20, rl, 16, cols, [(p, r, k, None, 'c') for p, r, k in outs], pol)
    # complementary output: one sum of 16 terms on pin 16 (high) and pin 15 (low)
    yield pal('P16C1', '20-pin PAL: 16 inputs, one sum of 16 terms on pin 16 and its complement on pin 15',
              20, 32, 16, c16s, [(16, 0, 16, None, 'c'), (15, 0, 16, None, 'c')], {16: 'H', 15: 'L'})
    l8 = [(p, 8 * (19 - p), 7, None, 'c') for p in range(19, 11, -1)]
    l8 = [(p, r + 1, k, r, m) for p, r, k, _, m in l8]
    for name, pol, title in (('P16L8', 'L', 'active-low'), ('P16H8', 'H', 'active-high'), ('P16P8', 'P', 'programmable-polarity')):
        yield pal(name, '20-pin PAL: 10 inputs, 8 %s outputs (6 i/o) with enable terms, 7 terms each' % title,
                  20, 32, 64, c16, l8, pol)
    for nreg in (4, 6, 8):
        regs = {4: range(14, 18), 6: range(13, 19), 8: range(12, 20)}[nreg]
        outs = []
        for p in range(19, 11, -1):
            g = 19 - p
            if p in regs:
                outs.append((p, 8 * g, 8, None, 'r'))
            else:
                outs.append((p, 8 * g + 1, 7, 8 * g, 'c'))
        for pol, tag in (('L', 'R'), ('P', 'RP')):
            yield pal('P16%s%d' % (tag, nreg),
                      '20-pin PAL: %d D registers (8 terms, /OE pin 11)%s%s' % (
                          nreg, ', %d i/o with enable terms' % (8 - nreg) if nreg < 8 else '',
                          ', programmable polarity' if pol == 'P' else ''),
                      20, 32, 64, c16r, outs, pol, clock=1, oe=11)


def parts_24():
    c24 = [2, 1, 3, 23, 4, 22, 5, 21, 6, 20, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13]     # 20L2/20C1
    small = {
        12: ([2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13], [(p, 2 * i, 2) for i, p in enumerate(range(23, 13, -1))], '10'),
        14: ([2, 1, 3, 23, 4, 5, 6, 7, 8, 9, 10, 14, 11, 13],
             [(22, 0, 4), (21, 4, 2), (20, 6, 2), (19, 8, 2), (18, 10, 2), (17, 12, 2), (16, 14, 2), (15, 16, 4)], '8'),
        16: ([2, 1, 3, 23, 4, 22, 5, 6, 7, 8, 9, 15, 10, 14, 11, 13],
             [(21, 0, 4), (20, 4, 4), (19, 8, 2), (18, 10, 2), (17, 12, 4), (16, 16, 4)], '6'),
        18: ([2, 1, 3, 23, 4, 22, 5, 21, 6, 7, 8, 16, 9, 15, 10, 14, 11, 13],
             [(20, 0, 6), (19, 6, 4), (18, 10, 4), (17, 14, 6)], '4'),
    }
    for n, (cols, outs, count) in small.items():
        for pol in ('H', 'L'):
            yield pal('P%d%s%s' % (n, pol, count),
                      '24-pin PAL: %d inputs, %s active-%s outputs' % (n, count, 'high' if pol == 'H' else 'low'),
                      24, 2 * len(cols), 20, cols, [(p, r, k, None, 'c') for p, r, k in outs], pol)
    for pol in ('H', 'L'):
        yield pal('P20%s2' % pol, '24-pin PAL: 20 inputs, 2 active-%s outputs, 8 terms each' % ('high' if pol == 'H' else 'low'),
                  24, 40, 16, c24, [(19, 0, 8, None, 'c'), (18, 8, 8, None, 'c')], pol)
    yield pal('P20C1', '24-pin PAL: 20 inputs, one sum of 16 terms on pin 19 and its complement on pin 18',
              24, 40, 16, c24, [(19, 0, 16, None, 'c'), (18, 0, 16, None, 'c')], {19: 'H', 18: 'L'})
    c20l8 = [2, 1, 3, 23, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 14, 11, 13]
    yield pal('P20L8', '24-pin PAL: 14 inputs, 8 active-low outputs (6 i/o) with enable terms, 7 terms each',
              24, 40, 64, c20l8, [(p, 8 * (22 - p) + 1, 7, 8 * (22 - p), 'c') for p in range(22, 14, -1)], 'L')
    c20l10 = [2, 1, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 13]
    yield pal('P20L10', '24-pin PAL: 12 inputs, 10 active-low outputs (8 i/o) with enable terms, 3 terms each',
              24, 40, 40, c20l10, [(p, 4 * (23 - p) + 1, 3, 4 * (23 - p), 'c') for p in range(23, 13, -1)], 'L')
    c20r = [2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14]
    for nreg in (4, 6, 8):
        regs = {4: range(17, 21), 6: range(16, 22), 8: range(15, 23)}[nreg]
        outs = []
        for p in range(22, 14, -1):
            g = 22 - p
            outs.append((p, 8 * g, 8, None, 'r') if p in regs else (p, 8 * g + 1, 7, 8 * g, 'c'))
        yield pal('P20R%d' % nreg, '24-pin PAL: %d D registers (8 terms, /OE pin 13)%s' % (
            nreg, ', %d i/o with enable terms' % (8 - nreg) if nreg < 8 else ''),
            24, 40, 64, c20r, outs, 'L', clock=1, oe=13)
    c20x = [2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14]
    for nreg in (4, 8, 10):
        regs = {4: range(17, 21), 8: range(15, 23), 10: range(14, 24)}[nreg]
        outs = []
        for p in range(23, 13, -1):
            g = 23 - p
            outs.append((p, 4 * g, 4, None, 'x') if p in regs else (p, 4 * g + 1, 3, 4 * g, 'c'))
        yield pal('P20X%d' % nreg, '24-pin PAL: %d D registers fed by the XOR of two 2-term sums (/OE pin 13)%s' % (
            nreg, ', %d i/o with enable terms' % (10 - nreg) if nreg < 10 else ''),
            24, 40, 40, c20x, outs, 'L', clock=1, oe=13)


for part in list(parts_20()) + list(parts_24()):
    write(part.name, part.text())

if __name__ == '__main__':
    print('wrote', len(written), 'descriptions:', ' '.join(written))
