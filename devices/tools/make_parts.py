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


def write(name, text, folder=''):
    os.makedirs(os.path.join(OUT, folder), exist_ok=True)
    path = os.path.join(OUT, folder, name.lower() + '.dev')
    with open(path, 'w', newline='\n') as f:
        f.write(text)
    written.append(name)


def pad(record, comment):
    return record.ljust(44) + ' "' + comment


def reg(clock, oe, node, kind='D'):
    # clock pin, enable pin, -1, feedback node, clock pin; no preset,
    # reset or preload. Type D: the output polarity acts after the
    # register (the pin shows Q or /Q); type E: before it (the register
    # takes the sum or its complement and the pin always shows /Q).
    return '%s %d %d -1 %d %d -1 S -1 S N' % (kind, clock, oe, node, clock)


class pal:
    """A PAL with a single AND array of `rows` x `row_length` fuses.

    columns: pins in column-pair order.
    outputs: (pin, first_row, sum_rows, enable_row or None, mode) with mode
        'c'  combinatorial output
        'r'  D register clocked by the clock pin, enabled by the OE pin
        'x'  as 'r' with the sum rows split in two halves XORed
    polarity: 'L' inverting outputs, 'H' active high, 'P' polarity fuse per
        output after the array (intact: active low), or a dict pin -> L/H.
    register: 'D' when a polarity fuse acts after the register, 'E' when it
        acts before it (the XOR in front of the D input).
    """

    def __init__(self, name, title, pins, row_length, rows, columns, outputs,
                 polarity, clock=None, oe=None, extra=(), fuse_count=None, register='D', features=()):
        self.extra, self.fuse_count, self.register = extra, fuse_count, register
        self.features = features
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
        fuses = self.fuse_count or array + len(polarity_fuses)
        col = {}
        for k, pin in enumerate(self.columns):
            col[pin] = 2 * k
        registered = [o[0] for o in self.outputs if o[4] in 'rx']
        node_of = {pin: self.npins + 1 + i for i, pin in enumerate(registered)}
        lines = ["'%s' PAL  \"%s" % (self.name, self.title),
                 '%d  "fuses' % fuses]
        if self.extra:
            lines += ['%d  "arrays: AND array, output polarity fuses, then the fixed architecture fuses' % (2 + len(self.extra)),
                      ' 0 %d %d %d P' % (array - 1, self.rows, self.rl),
                      ' %d %d 0 1 S' % (array, array + len(polarity_fuses) - 1)]
            for first, last, kind, what in self.extra:
                lines.append((' %d %d 0 1 %s' % (first, last, kind)).ljust(24) + ' "' + what)
        elif polarity_fuses:
            lines += ['2  "arrays: AND array, output polarity fuses',
                      ' 0 %d %d %d P' % (array - 1, self.rows, self.rl),
                      ' %d %d 0 1 S' % (array, fuses - 1)]
        else:
            lines += ['1  "arrays', ' 0 %d %d %d P' % (array - 1, self.rows, self.rl)]
        mask = sum(1 << bit for bit, _values, _what in self.features)
        lines += ['%d  "features' % mask,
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
                        start, inv, group, self.oe, reg(self.clock, self.oe, node_of[p], self.register)),
                        '%d registered, feedback node %d' % (p, node_of[p])))
            elif p in col:
                lines.append(pad('I %d %d N' % (col[p], col[p] + 1), '%d input' % p))
            else:
                lines.append(pad('X', '%d not connected' % p))
        shown = ', the pin' if self.register == 'E' else ''
        for p in registered:
            lines.append(pad('I %d %d N' % (col[p], col[p] + 1),
                             '%d feedback of the register of pin %d (true column: /Q%s)' % (node_of[p], p, shown)))
        for bit, values, what in sorted(self.features):
            lines.append(pad(' '.join(str(v) for v in values), 'feature %d: %s' % (bit, what)))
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
        for pol, letter in (('H', 'H'), ('L', 'L'), ('P', 'P')):
            name = 'P%s%s%s' % (size_of[n], letter, counts[n])
            kind = {'H': 'active-high', 'L': 'active-low', 'P': 'programmable-polarity'}[pol]
            title = '20-pin PAL: %d inputs, %s %s outputs' % (n, counts[n], kind)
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
                          ', programmable polarity ahead of the registers' if pol == 'P' else ''),
                      20, 32, 64, c16r, outs, pol, clock=1, oe=11,
                      register='E' if pol == 'P' else 'D')
    # 18P8: every one of the 8 outputs is an i/o pin and has 8 terms after
    # its enable row, so the array is 18 signals wide and 72 rows deep.
    c18 = [2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11, 19, 12]
    yield pal('P18P8', '20-pin PAL: 10 inputs, 8 programmable-polarity i/o with enable terms, 8 terms each',
              20, 36, 72, c18, [(p, 9 * (19 - p) + 1, 8, 9 * (19 - p), 'c') for p in range(19, 11, -1)], 'P')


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
    # 6L16 and 8L14: one product term per active-low output; the fuse maps
    # do not order the rows by pin but pair the outer pins from both sides.
    for name, inputs, rows in (
            ('P6L16', range(4, 10), [1, 23, 2, 3, 22, 21, 20, 19, 18, 17, 16, 10, 15, 14, 11, 13]),
            ('P8L14', range(3, 11), [1, 23, 2, 22, 21, 20, 19, 18, 17, 16, 15, 14, 11, 13])):
        yield pal(name, '24-pin PAL: %d inputs, %d active-low outputs of one term each' % (len(inputs), len(rows)),
                  24, 2 * len(inputs), len(rows), list(inputs), [(p, r, 1, None, 'c') for r, p in enumerate(rows)], 'L')


for part in list(parts_20()) + list(parts_24()):
    write(part.name, part.text())


def part_22v10(name, signature):
    """22V10: 132 rows of 44; row 0 asynchronous reset, row 131 synchronous
    preset; per output an enable row and 8..16 sum rows; fuses 5808 + 2k
    (polarity, intact: active low) and 5809 + 2k (register, intact:
    registered) for pin 23 - k; the GAL22V10 adds 64 signature fuses."""
    cols = [1, 23, 2, 22, 3, 21, 4, 20, 5, 19, 6, 18, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13]
    col = {p: 2 * k for k, p in enumerate(cols)}
    counts = [8, 10, 12, 14, 16, 16, 14, 12, 10, 8]
    fuses = 5828 + (64 if signature else 0)
    node_of = {23 - k: 25 + k for k in range(10)}
    ar, sp = 35, 36
    lines = ["'%s' PAL  \"24-pin %s: 10 outputs with fuse-selected D register and polarity, enable terms, "
             "asynchronous reset and synchronous preset terms" % (name, 'GAL22V10' if signature else 'PAL22V10'),
             '%d  "fuses' % fuses,
             '%d  "arrays: AND array, architecture fuses%s' % (3 if signature else 2, ', signature' if signature else ''),
             ' 0 5807 132 44 P', ' 5808 5827 0 1 S']
    if signature:
        lines.append(' 5828 5891 0 1 S')
    lines += ['0  "features', '24 12 0  "pins, nodes (10 register feedbacks, reset, preset), extra vector columns']
    row = 1
    out_rows = {}
    for k in range(10):
        out_rows[23 - k] = (row, counts[k])
        row += 1 + counts[k]
    for p in range(1, 25):
        if p == 1:
            lines.append(pad('B %d %d N 0' % (col[1], col[1] + 1), '1 clock and input'))
        elif p == 12:
            lines.append(pad('G', '12 GND'))
        elif p == 24:
            lines.append(pad('V', '24 VCC'))
        elif p in out_rows:
            en, n = out_rows[p]
            k = 23 - p
            lines.append(pad('P %d %d N T %d P %d I N %d Y N T %d P D 1 -1 -1 %d 1 %d S %d A N %d R' % (
                col[p], col[p] + 1, (en + 1) * 44, 5808 + 2 * k, n, en * 44, node_of[p], sp, ar, 5809 + 2 * k),
                '%d i/o, register feedback node %d' % (p, node_of[p])))
        else:
            lines.append(pad('I %d %d N' % (col[p], col[p] + 1), '%d input' % p))
    for k in range(10):
        p = 23 - k
        lines.append(pad('I %d %d N' % (col[p], col[p] + 1), '%d feedback of the register of pin %d' % (node_of[p], p)))
    lines.append(pad('O T 0 N N 1 N N', '35 asynchronous reset term (row 0)'))
    lines.append(pad('O T 5764 N N 1 N N', '36 synchronous preset term (row 131)'))
    write(name, '\n'.join(lines) + '\n')


def fpla_82s100(name, title):
    inputs = [9, 8, 7, 6, 5, 4, 3, 2, 27, 26, 25, 24, 23, 22, 21, 20]
    outs = [18, 17, 16, 15, 13, 12, 11, 10]
    lines = ["'%s' FPLA  \"%s" % (name, title), '1928  "fuses',
             '2  "arrays: 48 terms of 32 AND and 8 OR fuses, output polarity fuses',
             ' 0 1919 48 40 I 32', ' 1920 1927 0 1 S', '0  "features', '28 0 0  "pins, nodes, extra vector columns']
    for p in range(1, 29):
        if p in inputs:
            c = 2 * inputs.index(p)
            lines.append(pad('I %d %d N' % (c, c + 1), '%d input' % p))
        elif p in outs:
            k = outs.index(p)
            lines.append(pad('O O %d P %d N N 48 E I 19 N' % (32 + k, 1920 + k), '%d output, OR column %d, polarity fuse %d (blown: active low)' % (p, 32 + k, 1920 + k)))
        elif p == 1:
            lines.append(pad('X', '1 FE, used only when programming'))
        elif p == 14:
            lines.append(pad('G', '14 GND'))
        elif p == 19:
            lines.append(pad('E', '19 /CE'))
        else:
            lines.append(pad('V', '28 VCC'))
    write(name, '\n'.join(lines) + '\n')


def fpla_82s153():
    ios = [9, 11, 12, 13, 14, 15, 16, 17, 18, 19]
    signals = list(range(1, 9)) + ios
    col = {p: 2 * k for k, p in enumerate(signals)}
    lines = ["'F82S153' FPLA  \"20-pin FPLA: 8 inputs, 10 i/o with enable terms, 32 shared terms of 36 AND and 10 OR fuses",
             '1842  "fuses', '3  "arrays: terms, enable terms, output polarity fuses',
             ' 0 1471 32 46 I 36', ' 1472 1831 10 36 P', ' 1832 1841 0 1 S',
             '0  "features', '20 0 0  "pins, nodes, extra vector columns']
    for p in range(1, 21):
        if p in ios:
            k = ios.index(p)
            orc = 45 - k  # OR columns run from pin 19 (36) down to pin 9 (45)
            lines.append(pad('P %d %d N O %d P %d N N 32 Y N T %d N' % (col[p], col[p] + 1, orc, 1832 + (orc - 36), 1472 + 36 * k),
                             '%d i/o, OR column %d, enable term at fuse %d' % (p, orc, 1472 + 36 * k)))
        elif p == 10:
            lines.append(pad('G', '10 GND'))
        elif p == 20:
            lines.append(pad('V', '20 VCC'))
        else:
            lines.append(pad('I %d %d N' % (col[p], col[p] + 1), '%d input' % p))
    write('F82S153', '\n'.join(lines) + '\n')


def prom(name, title, npins, words, width, address, data, enables=(), gnd=None, vcc=None, unused=()):
    """address: pins from A0 up; data: pins from bit 0 up."""
    lines = ["'%s' PROM  \"%s" % (name, title), '%d  "bits' % (words * width),
             '1  "array: one row per word', ' 0 %d %d %d P' % (words * width - 1, words, width),
             '0  "features', '%d 0 0  "pins, nodes, extra vector columns' % npins]
    for p in range(1, npins + 1):
        if p in address:
            a = address.index(p)
            lines.append(pad('I %d 0 N' % (1 << a), '%d A%d, weight %d' % (p, a, 1 << a)))
        elif p in data:
            b = data.index(p)
            lines.append(pad('O O %d N N 1 N N' % b, '%d data bit %d' % (p, b)))
        elif p in enables:
            lines.append(pad('E', '%d chip or output enable' % p))
        elif p == gnd:
            lines.append(pad('G', '%d GND' % p))
        elif p == vcc:
            lines.append(pad('V', '%d VCC' % p))
        else:
            lines.append(pad('X', '%d not used by the design (programming supply or unused address)' % p))
    write(name, '\n'.join(lines) + '\n')


def proms():
    prom('PROM32X8', '32 x 8 bipolar PROM, 16 pins (82S123 / 74S288 pin-out)', 16, 32, 8,
         [10, 11, 12, 13, 14], [1, 2, 3, 4, 5, 6, 7, 9], (15,), 8, 16)
    prom('PROM256X4', '256 x 4 bipolar PROM, 16 pins (82S129 / 74S287 pin-out)', 16, 256, 4,
         [5, 6, 7, 4, 3, 2, 1, 15], [12, 11, 10, 9], (13, 14), 8, 16)
    prom('PROM512X4', '512 x 4 bipolar PROM, 16 pins (82S131 / 74S570 pin-out)', 16, 512, 4,
         [5, 6, 7, 4, 3, 2, 1, 15, 14], [12, 11, 10, 9], (13,), 8, 16)
    prom('PROM1024X4', '1024 x 4 bipolar PROM, 18 pins (82S137 / 74S572 pin-out)', 18, 1024, 4,
         [5, 6, 7, 4, 3, 2, 1, 17, 16, 15], [14, 13, 12, 11], (8,), 9, 18)
    # 8-bit words on the 24-pin EPROM pin-out: A0-A7 on pins 8..1, A8 23, A9 22,
    # A10 19, A11 21, A12 2 (28-pin parts differ, see below); data on 9-11, 13-17.
    data24 = [9, 10, 11, 13, 14, 15, 16, 17]
    a24 = [8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19]
    for words, alias in ((256, ''), (512, ''), (1024, ''), (2048, '2716')):
        bits = words.bit_length() - 1
        title = '%d x 8 PROM on the 24-pin 2716 EPROM pin-out (%d address pins)' % (words, bits)
        enables = (18, 20)
        prom('PROM%dX8' % words, title, 24, words, 8, a24[:bits], data24, enables, 12, 24)
    prom('PROM4096X8', '4096 x 8 EPROM, 24 pins (2732 pin-out)', 24, 4096, 8,
         [8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19, 21], data24, (18, 20), 12, 24)
    data28 = [11, 12, 13, 15, 16, 17, 18, 19]
    a28 = [10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26]
    prom('PROM8192X8', '8192 x 8 EPROM, 28 pins (2764 pin-out)', 28, 8192, 8, a28[:13], data28, (20, 22), 14, 28)
    prom('PROM16384X8', '16384 x 8 EPROM, 28 pins (27128 pin-out)', 28, 16384, 8, a28[:14], data28, (20, 22), 14, 28)
    # 16-bit words on the 40-pin 27C1024 pin-out, 10 address lines used.
    data40 = [19, 18, 17, 16, 15, 14, 13, 12, 10, 9, 8, 7, 6, 5, 4, 3]
    a40 = [21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37]
    prom('PROM1024X16', '1024 x 16 PROM on the 40-pin 27C1024 EPROM pin-out (A0-A9 used)', 40, 1024, 16,
         a40[:10], data40, (2, 20), 11, 40)


part_22v10('P22V10', False)
part_22v10('GAL22V10', True)
fpla_82s100('F82S100', '28-pin FPLA: 16 inputs, 48 shared terms of 32 AND and 8 OR fuses, 8 outputs with polarity fuses')
fpla_82s100('F82S101', '28-pin FPLA: as the 82S100 with open-collector outputs')
fpla_82s153()
proms()


def gals():
    """GAL16V8 and GAL20V8, one part per operating mode. The mode fuses are
    fixed by single-fuse arrays (S: intact, JEDEC 0; A: blown, JEDEC 1):
    XOR polarity (8, by the outputs), signature (64, intact), AC1 (8, per
    output: 0 registered or output, 1 combinatorial with enable term),
    product-term disable (64, blown: every term in use), SYN, AC0."""
    for pins, array, rows_of, cols_r, cols_c, cols_s, clock, oe, no_fb_c, no_fb_s in (
            (20, 2048, lambda p: 19 - p, [2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 12],
             [2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11],
             [2, 1, 3, 19, 4, 18, 5, 17, 6, 14, 7, 13, 8, 12, 9, 11], 1, 11, (12, 19), (15, 16)),
            (24, 2560, lambda p: 22 - p, [2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14],
             [2, 1, 3, 23, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 14, 11, 13],
             [2, 1, 3, 23, 4, 22, 5, 21, 6, 20, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13], 1, 13, (15, 22), (18, 19))):
        base = 'GAL16V8' if pins == 20 else 'GAL20V8'
        outs = list(range(19, 11, -1)) if pins == 20 else list(range(22, 14, -1))
        sig, ac1, ptd = array + 8, array + 72, array + 80
        syn, ac0 = array + 144, array + 145
        total = array + 146

        def fixed(ac1_blown, syn_v, ac0_v):
            ex = [(sig, sig + 63, 'S', 'signature, intact')]
            # AC1 fuses by output (first fuse: the first output's)
            k = 0
            while k < 8:
                j = k
                while j + 1 < 8 and ac1_blown[j + 1] == ac1_blown[k]:
                    j += 1
                ex.append((ac1 + k, ac1 + j, 'A' if ac1_blown[k] else 'S', 'AC1 of pins %s' % ', '.join(str(outs[i]) for i in range(k, j + 1))))
                k = j + 1
            ex.append((ptd, ptd + 63, 'A', 'product-term disable: every term in use'))
            ex.append((syn, syn, 'A' if syn_v else 'S', 'SYN'))
            ex.append((ac0, ac0, 'A' if ac0_v else 'S', 'AC0'))
            return ex

        # The registered mode: _R, _R6 and _R4 for the usual mixes, and in
        # parts/mixes/ one description per other set of registered cells,
        # _RM and two hexadecimal digits whose bit k is the cell of pin
        # (lowest output pin + k), so that any mix the AC1 fuses can give
        # has its description.
        low = min(outs)
        usual = {0xFF: 'R', 0x7E: 'R6', 0x3C: 'R4'}
        for mask in [0xFF, 0x7E, 0x3C] + [m for m in range(1, 256) if m not in usual]:
            regs = [low + k for k in range(8) if mask >> k & 1]
            tag = usual.get(mask, 'RM%02X' % mask)
            o = []
            for p in outs:
                g = rows_of(p)
                o.append((p, 8 * g, 8, None, 'r') if p in regs else (p, 8 * g + 1, 7, 8 * g, 'c'))
            nreg = len(regs)
            what = '' if mask in usual else ' (pins %s)' % ' '.join(str(p) for p in sorted(regs))
            part = pal('%s_%s' % (base, tag), '%d-pin %s, registered mode: %d D register%s%s (8 terms, /OE pin %d)%s; polarity fuses at the D inputs' % (
                pins, base, nreg, 's' if nreg > 1 else '', what, oe, ', %d i/o with enable terms' % (8 - nreg) if nreg < 8 else ''),
                pins, 2 * len(cols_r), 64, cols_r, o, 'P', clock=clock, oe=oe,
                extra=fixed([p not in regs for p in outs], 0, 1), fuse_count=total, register='E')
            part.folder = '' if mask in usual else 'mixes'
            yield part
        o = [(p, 8 * rows_of(p) + 1, 7, 8 * rows_of(p), 'c') for p in outs]
        yield pal('%s_C' % base, '%d-pin %s, complex mode: 8 outputs with enable terms, 7 terms each; polarity fuses' % (pins, base),
                  pins, 2 * len(cols_c), 64, [c for c in cols_c], o, 'P', extra=fixed([True] * 8, 1, 1), fuse_count=total)
        o = [(p, 8 * rows_of(p), 8, None, 'c') for p in outs]
        yield pal('%s_S' % base, '%d-pin %s, simple mode: 8 outputs always enabled, 8 terms each; polarity fuses' % (pins, base),
                  pins, 2 * len(cols_s), 64, cols_s, o, 'P', extra=fixed([False] * 8, 1, 0), fuse_count=total,
                  # A cell the design reads but does not drive is made an
                  # input by its AC1 fuse (blown), so it does not drive the pin.
                  features=[(13, (outs[-1], 8, ac1 + 7, -1), 'AC1 of each cell, blown for an input cell')])


for part in gals():
    write(part.name, part.text(), getattr(part, 'folder', ''))

if __name__ == '__main__':
    print('wrote', len(written), 'descriptions:', ' '.join(written))
