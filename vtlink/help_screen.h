// The help screen (Alt F3): the key table in a box.
#pragma once

#include "config_file.h"
#include "pc_screen.h"

namespace vtlink {

void draw_help(platform::pc_screen& screen, link_mode mode);

}  // namespace vtlink
