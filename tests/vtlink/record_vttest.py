"""Records what vttest (Debian package vttest) sends for its menus 1 and 2
on a 24 x 80 screen, one file per screen (everything sent up to the next
"Push <RETURN>"), into the folder given as the only argument.

Run again after a vttest upgrade: python3 record_vttest.py tests/vtlink/vttest
"""
import os
import pty
import select
import sys
import time


def record(menu, screens, prefix, folder):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "vt100"
        os.execvp("vttest", ["vttest", "24x80"])

    def drain(quiet=0.7):
        data = b""
        end = time.time() + quiet
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                data += chunk
                end = time.time() + quiet
        return data

    drain(1.5)                        # vttest asks for the terminal's identity
    os.write(fd, b"\033[?1;2c")       # ... and gets it: a VT100 with AVO
    keys = [menu + b"\r"] + [b"\r"] * (screens - 1)
    chunks = [drain()]                # the menu
    for key in keys:
        os.write(fd, key)
        chunks.append(drain())
    os.kill(pid, 9)
    for i, chunk in enumerate(chunks):
        with open(os.path.join(folder, "%s-%02d.bin" % (prefix, i)), "wb") as f:
            f.write(chunk)


folder = sys.argv[1]
record(b"1", 6, "cursor", folder)
record(b"2", 15, "screen", folder)
