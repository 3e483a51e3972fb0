// A fuse-map reader for the tests: applies a device description's layout to
// a JEDEC fuse list and writes the equations in the normalised form that
// jedutil's are parsed into, so the two can be compared line by line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "passlib/device_file.h"

namespace devtest {

// JEDEC fuse values: 0 intact, 1 blown.
using fuse_list = std::vector<char>;

// Reads the L fields of a JEDEC file (QF, the F default); empty on failure.
fuse_list read_jedec(const std::string& path, long fuse_count);
// Writes a JEDEC file with the fuses (fuse checksum included).
void write_jedec(const std::string& path, const fuse_list& fuses);

// key ("19", "19.oe", "ar", "sp") -> "/:=" or "/=" or "=" ... + normalised
// right-hand side. Outputs whose enable can never be true are left out, as
// jedutil leaves them out.
using equations = std::map<std::string, std::string>;

// How jedutil shows an output whose enable term is never true: it leaves
// the output out for most parts, and prints the term as it reads it for
// the PAL20X family, and for the registered outputs of the 22V10.
enum class jedutil_style { omit_never_enabled, enable_as_term, registered_enable_as_term };

equations model_equations(const passlib::device_description& device, const fuse_list& fuses,
                          jedutil_style style = jedutil_style::omit_never_enabled);

// Runs `jedutil -view FILE DEVICE` and parses its equations; sets `ok` to
// false when jedutil could not be run or refused the file.
equations jedutil_equations(const std::string& jed_path, const std::string& device, bool& ok);

bool have_jedutil();

// Lines of difference, empty when both agree.
std::string differences(const equations& expected, const equations& actual);

}  // namespace devtest
