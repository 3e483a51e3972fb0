/* Feeds a byte stream (standard input) to libvterm on a 24 x 80 screen and
   dumps the cells: 24 rows of code points in hexadecimal, 24 rows of
   attributes ('r' reverse, '.' other), then the cursor row and column. */
#include <stdio.h>
#include <vterm.h>

int main(void) {
  VTerm *vt = vterm_new(24, 80);
  vterm_set_utf8(vt, 0);
  VTermScreen *screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, stdin)) > 0) vterm_input_write(vt, buf, n);
  VTermScreenCell cell;
  for (int pass = 0; pass < 2; pass++)
    for (int r = 0; r < 24; r++) {
      for (int c = 0; c < 80; c++) {
        VTermPos pos = {r, c};
        vterm_screen_get_cell(screen, pos, &cell);
        if (pass == 0) printf("%s%X", c ? " " : "", cell.chars[0] ? cell.chars[0] : 0x20);
        else putchar(cell.attrs.reverse ? 'r' : '.');
      }
      putchar('\n');
    }
  VTermPos cur;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cur);
  printf("%d %d\n", cur.row, cur.col);
  vterm_free(vt);
  return 0;
}
