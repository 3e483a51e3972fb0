"""Renders a cell dump of the PC screen (pc_screen::cell_dump: 25 lines of
80 cells, each four hexadecimal digits, character then attribute) as a PNG,
with the PC's colours and its character set.

    python3 render_cells.py screen.cells screen.png [mono|colour]

Needs python3-pil and fonts-dejavu-core (Debian)."""
import sys

from PIL import Image, ImageDraw, ImageFont

# Code page 437 for 0x80-0xFF (0x00-0x1F and 0x7F are drawn as blanks).
HIGH = ("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
        "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0")
LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# The adapter's sixteen colours.
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
CELL_W, CELL_H = 10, 20


def glyph(code):
    if code < 0x20:
        return LOW[code]
    if code == 0x7F:
        return "⌂"
    if code >= 0x80:
        return HIGH[code - 0x80]
    return chr(code)


def colours(attr, mono):
    fg, bg = attr & 0x0F, (attr >> 4) & 0x07
    if mono:
        if bg and not (fg & 7):           # reverse
            return PALETTE[0], PALETTE[7]
        if not (attr & 0x77):             # invisible
            return PALETTE[0], PALETTE[0]
        return (PALETTE[15] if fg & 8 else PALETTE[7]), PALETTE[0]
    return PALETTE[fg], PALETTE[bg]


def main():
    src, dst = sys.argv[1], sys.argv[2]
    mono = len(sys.argv) < 4 or sys.argv[3] != "colour"
    rows = [l.strip() for l in open(src) if l.strip()]
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 16)
    img = Image.new("RGB", (80 * CELL_W, len(rows) * CELL_H), PALETTE[0])
    draw = ImageDraw.Draw(img)
    cells = [[(int(line[c * 4:c * 4 + 2], 16), int(line[c * 4 + 2:c * 4 + 4], 16)) for c in range(80)]
             for line in rows]
    # Backgrounds first, so that glyphs reaching into the next row (the box
    # lines) are not cut by its background.
    for r, row in enumerate(cells):
        for c, (code, attr) in enumerate(row):
            x, y = c * CELL_W, r * CELL_H
            draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=colours(attr, mono)[1])
    for r, row in enumerate(cells):
        for c, (code, attr) in enumerate(row):
            ch = glyph(code)
            if ch.strip():
                draw.text((c * CELL_W, r * CELL_H + 1), ch, font=font, fill=colours(attr, mono)[0])
    img.save(dst)


main()
