// A reader of the frame of a .tm1 file: modules, their symbol counts and
// which records they hold. The driver asks it whether a design has test
// vectors; the tests use it to check that what PARSE writes is well formed.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace parse {

struct tm1_record {
    char letter = 0;      // A, T or X
    unsigned device = 0;  // the heading reference
};

struct tm1_module_frame {
    std::string name;     // the kind-5 entry
    std::vector<std::string> flags;  // the texts of its F records
    unsigned symbols = 0;
    std::vector<tm1_record> records;
};

struct tm1_frame {
    std::vector<tm1_module_frame> modules;
    bool has(char letter) const;
};

// Throws passlib::pass_error (intermediate file error) on a malformed file.
tm1_frame scan_tm1(std::istream& in);

}  // namespace parse
