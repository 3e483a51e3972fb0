"""Feeds byte streams to pyte on a 24 x 80 screen and dumps the cells the
way vterm_dump does; one dump per file named on the command line, each
followed by a line "--"."""
import sys

import pyte

for path in sys.argv[1:]:
    screen = pyte.Screen(80, 24)
    stream = pyte.ByteStream(screen)
    # Plain bytes: pyte ignores the character-set designations in UTF-8 mode.
    stream.use_utf8 = False
    with open(path, "rb") as f:
        stream.feed(f.read())
    for row in range(24):
        line = screen.buffer[row]
        print(" ".join("%X" % ord((line[c].data or " ")[0]) for c in range(80)))
    for row in range(24):
        line = screen.buffer[row]
        print("".join("r" if line[c].reverse else "." for c in range(80)))
    print(screen.cursor.y, screen.cursor.x)
    print("--")
