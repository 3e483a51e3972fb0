// Checks of one description text: it must load with every reader form of
// the passes, and its fuse numbers, rows and columns must fit together.
#pragma once

#include <string>
#include <vector>

#include "passlib/device_file.h"
#include "passlib/device_layout.h"

namespace devices {

struct problem {
    int line;          // line of the text (1 when it concerns the whole description)
    std::string text;
};

// `name` is the file's name without ".dev" (compared with the part name,
// ignoring case); empty to skip that comparison.
std::vector<problem> check_description(const std::string& text, const std::string& name);

// The layout checks alone, on a loaded model (the loader runs the same).
std::vector<std::string> check_model(const passlib::device_description& device);

}  // namespace devices
