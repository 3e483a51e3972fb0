// What the driver makes of a run's results: the names of the files the
// passes name after a device (ARRAYGEN's JEDEC and PROM files, VECGRADE's
// vector files), the record of which design wrote which file of an output
// folder, and VECGRADE's messages about failing vectors and parts it does
// not model.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "parse/source_positions.h"
#include "volm/driver.h"

namespace volm {

// The name a device's file gets: "<base><ext>" for a design of one device,
// "<base>-<ref><ext>" (the reference in lower case, as ARRAYGEN writes it)
// for several.
std::string result_name(const std::string& base, const std::string& device, int device_count,
                        const std::string& extension);

// The file ".volm-files" in an output folder: one line per file a run left
// there, the file's name, a tab, the absolute path of the design whose run
// wrote it. A run says so before it writes over a file that another
// design's run wrote, or one no run wrote.
class output_record {
public:
    static constexpr const char* file_name = ".volm-files";

    explicit output_record(std::string folder);
    // Writes `message` when `name` exists in the folder and was not written
    // by a run of `design`; returns whether it did.
    bool check(const std::string& name, const std::string& design, std::ostream& message) const;
    void claim(const std::string& name, const std::string& design) { owners_[name] = design; }
    void forget(const std::string& name) { owners_.erase(name); }
    void save() const;

private:
    std::string folder_;
    std::map<std::string, std::string> owners_;
};

struct pin_difference {
    int pin = 0;
    char expected = '?';
    char simulated = '?';
};

struct failed_vector {
    std::string device;  // the design's name of the device ("U1")
    int number = 0;
    std::vector<pin_difference> pins;
};

struct grading_messages {
    std::vector<failed_vector> failures;
    std::string unsupported;  // the part VECGRADE stopped at as not modelled
};

// Reads VECGRADE's messages: "_device U1", "Vector 2 fails" and the
// " pin 19 expected H, simulated L" lines after it, "Fatal error: device
// X not supported".
grading_messages read_grading_messages(const std::string& text);

// The design as the user sees it in messages: as given, or for a
// translated source the .vlm the run makes in the output folder.
std::string shown_design(const run_plan& plan);

// The results of one run: reads PARSE's position file, decides what the
// device-named files are called, keeps the files of other runs that a pass
// would write over, and turns VECGRADE's failures into messages at the
// design's lines.
class run_results {
public:
    // `design` as the user gave it, `out_dir` absolute, `shown_dir` the
    // output folder as the user gave it.
    run_results(const driver_options& options, std::string base, std::string out_dir);

    // After PARSE: reads `positions_file` and the parts' kinds (the device
    // search as the passes see it, from the output folder). Sets what the
    // plan learns from them. Returns false, with the message written, for a
    // design that holds nothing to build.
    bool after_parse(const std::string& positions_file, run_plan& plan, std::ostream& message);
    // Before and after ARRAYGEN or VECGRADE: files of the names the pass
    // gives after a device are put aside and given back, the pass's own get
    // the design's name.
    void before_pass(const std::string& pass, const run_plan& plan, std::ostream& message);
    void after_pass(const std::string& pass, std::ostream& message);
    // VECGRADE's messages and exit code; returns the step's outcome: 0,
    // `exit_code` when VECGRADE failed, 2 when a design's vector fails (its
    // JEDEC or PROM file is then removed).
    int after_grading(const std::string& messages, int exit_code, std::ostream& message);

    // After a pass: each of its errors that names a signal, pin or device
    // of the design, at its place in the source, with a note where one
    // helps; after PARSE, the library's names nearest to a part it could
    // not load.
    void place_errors(const std::string& pass, const std::string& messages, const run_plan& plan,
                      std::ostream& message) const;

    // A file of the run under its stem name: says so if another run wrote it.
    void check_own(const std::string& name, std::ostream& message) const;
    // The files the run leaves, by their final names, recorded as the design's.
    std::vector<std::string> finish(const std::vector<std::string>& stem_files);

private:
    std::string pass_product(const std::string& device, const std::string& extension) const;
    std::string where_shown() const;

    const driver_options& options_;
    std::string base_, out_dir_, design_key_;
    output_record record_;
    std::optional<parse::source_positions> positions_;
    std::vector<std::string> devices_;            // in declaration order
    std::map<std::string, char> kinds_;           // device -> 'P', 'F', 'R'
    std::map<std::string, std::string> parts_;    // device -> part name
    std::string hex_extension_ = ".p88";
    bool translated_ = false;
    std::optional<int> reduction_;                // REDUCE's choice; none when the design's flag chose
    mutable std::set<std::string> unproven_;      // outputs whose exact minimum REDUCE could not prove
    std::map<std::string, std::string> renamed_;  // pass's name -> final name
    std::vector<std::string> aside_;              // names put aside for the current pass
    std::vector<std::string> results_;            // final names of the device files
};

}  // namespace volm
