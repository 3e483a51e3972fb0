// The fixed frame of a VOLM source written by a translator (PAL2VOLM,
// EQN2VOLM): the module line with the reduction flag, the title, the device
// line, the declarations, the enable lines and the end line. Every
// translated module carries flag '-r0', so REDUCE keeps each product term
// as written and ARRAYGEN places the terms in source order.
#pragma once

#include <string>
#include <vector>

namespace pal2volm {

// "\nmodule NAME;\t\tflag '-r0';\n\n"
std::string module_line(const std::string& module_name);

// The title: `text` (already escaped for a quoted VOLM text, ending with a
// line break) and "-Translated by TRANSLATOR-".
std::string title_text(const std::string& text, const char* translator);

// `text` with "\" and "'" escaped for a quoted VOLM text.
std::string quoted_text(const std::string& text);

// `text` with every character outside ASCII written as "?" (a UTF-8
// sequence as one): a title goes into the JEDEC file's header, whose
// transmission checksum readers take over 7-bit characters.
std::string ascii_text(const std::string& text);

// "P16R4 device 'P16R4';\n" for the part named "16R4".
std::string device_line(const char* part);

// The pins of one declaration, in the order they are declared.
struct pin_group {
    std::vector<std::string> names;
    std::vector<int> pins;
};

// The constants every translated module declares, then one declaration per
// non-empty group.
std::string declarations(const std::vector<pin_group>& groups);

// "\n\tenable OUTPUT = T1 T2 ...  ;\n": the condition's words, each followed
// by a space.
std::string enable_line(const std::string& output, const std::vector<std::string>& condition);

// "\nend NAME;\n"
std::string end_line(const std::string& module_name);

std::string join(const std::vector<std::string>& items, const char* separator);

}  // namespace pal2volm
