// The `volm` driver: runs the chain of passes on one design, each pass on
// the previous one's output, the way the batch file of the suite did.
//
//   .pal -> PAL2VOLM -> .vlm -> PARSE -> .tm1 -> RECAST -> .tm2 -> REDUCE
//        -> .tm3 -> ARRAYGEN -> .out + JEDEC/PROM files -> VECGRADE
//
// An equation source (.eqn) goes through EQN2VOLM where a .pal goes through
// PAL2VOLM, and a GAL-assembler source (its first line names the GAL; a
// .pld, .gal or .pal file) through GAL2VOLM.
//
// The passes are found next to the volm program itself. The chain runs as
// far as it exists: when a pass program is missing, the driver says so and
// stops there. It stops at the first pass that fails and names it.
//
// The steps are one table (`chain_steps`): each row names the pass, the
// extension of the file it writes, whether that file is an intermediate one,
// when the pass runs and how its command line is built from the options.
// A new option of a pass is a field of `driver_options`, a case in
// `parse_driver_arguments` and a line in that pass's argument builder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace volm {

// The choice of `-r exact` / `--exact`: REDUCE's exact minimiser (-M),
// beyond its -R range 0-3.
constexpr int exact_reduction = 4;

struct driver_options {
    std::string design;            // the .vlm, .pal or .eqn file
    std::string output_dir = ".";  // where every file of the run goes
    std::string device_dir;        // searched first for device descriptions
    std::optional<int> reduction;  // REDUCE -R, or exact_reduction (REDUCE -M)
    std::optional<int> output_type;  // ARRAYGEN -D: 0 JEDEC, 82/87 Motorola, 83/88 Intel
    bool keep = false;             // keep the intermediate files
    bool generate = false;         // VECGRADE also generates vectors and writes them out
    bool listing = false;          // write the listing (docs/parse.md) after ARRAYGEN
    std::string listing_file;      // its name; empty: <design>.lst in the output folder
    bool pal = false;              // the design is a PAL-assembler source, whatever its extension
    std::string target;            // --for: the GAL the design is moved onto (GAL16V8, GAL20V8, GAL22V10)
    bool help = false;
};

// Throws std::invalid_argument with the message for a bad command line.
driver_options parse_driver_arguments(const std::vector<std::string>& args);
extern const char driver_usage[];

// The passes take file names of at most this many characters.
constexpr std::size_t pass_name_limit = 63;
// PAL2VOLM and EQN2VOLM take names of at most this many characters.
constexpr std::size_t pal2volm_name_limit = 128;

// The stem the passes work under for a design of stem `base`: `base` when
// every file name of the run fits the passes, otherwise "volm~" and the end
// of `base` (the end, so that PAL2VOLM's module name, taken from the end of
// the name, stays the same).
std::string work_stem(const std::string& base);

// What a step knows when it builds its command line.
struct run_plan {
    driver_options options;
    std::string base;       // file name stem of the design: "counter"; the files of the run get it at the end
    std::string stem;       // the stem the passes work under (base, or work_stem's short one)
    std::string input;      // the design as the passes see it (relative to the output dir)
    bool pal_input = false;    // PAL2VOLM translates the design first
    bool eqn_input = false;    // EQN2VOLM translates the design first
    bool pds_input = false;    // PDS2VOLM translates the design first
    bool gal_input = false;    // GAL2VOLM translates the design first
    bool translated() const { return pal_input || eqn_input || pds_input || gal_input; }
    bool has_vectors = false;  // found in the .tm1 once PARSE has run
    bool design_sets_reduction = false;  // a module's flag gives REDUCE its choice
    int prom_output = 0;       // ARRAYGEN -D for a PROM design without -t (Intel hex)
    std::string file(const std::string& extension) const { return stem + extension; }
};

struct chain_step {
    const char* pass;      // "RECAST"
    const char* program;   // "recast"
    const char* writes;    // extension of the file the step writes
    bool intermediate;     // removed at the end unless -k
    std::function<bool(const run_plan&)> runs;
    std::function<std::vector<std::string>(const run_plan&)> arguments;
};

const std::vector<chain_step>& chain_steps();

// Runs the chain; messages go to standard error. With a target (--for) the
// design is first compiled for its own part in a work folder, its JEDEC
// file read back by JED2VOLM for the GAL, and that source compiled into the
// output folder (docs/reading-parts.md). Returns the exit code:
// 0 when every pass that exists ran cleanly, 1 when a pass failed, the
// design holds nothing to build or the driver could not start a pass, 2
// when the chain ran but a test vector of the design fails.
int run_chain(const driver_options& options, const std::string& program_dir);

// The folder of the running program (where the passes are looked for).
std::string program_directory(const char* argv0);

}  // namespace volm
