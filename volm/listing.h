// The listing of a design, to check before programming: for each device a
// drawing of the chip with the design's pin names, the mode and feature
// choices, the equations as ARRAYGEN placed them and a fuse plot, in plain
// text of at most 80 columns.
//
// It is made from ARRAYGEN's .out file (the reduced equations of the C
// blocks, the fuse pattern of the J blocks, the product-term counts of the
// U blocks and the fuse statements of the X blocks) and the device
// descriptions, and only reads them: the files of the chain stay as the
// passes wrote them. It holds no date, so that the same design always gives
// the same listing.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "passlib/device_file.h"

namespace volm {

// A .out file the listing cannot read.
struct listing_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using description_loader = std::function<std::unique_ptr<passlib::device_description>(const std::string& part)>;

// The listing of the .out text `out`, for the design named `design`.
// Throws listing_error for a file it cannot read; what `load` throws goes
// through.
std::string listing_text(const std::string& out, const std::string& design, const description_loader& load);

// Writes the listing of the .out file `out_path` to `listing_path`, with
// the device descriptions found as the passes found them in `run_dir`
// (where they ran). Returns an empty string, or what went wrong.
std::string write_listing(const std::string& out_path, const std::string& listing_path, const std::string& design,
                          const std::string& run_dir);

}  // namespace volm
