/*
 * Carries one run's result files from the passes' own names to the names the user sees, and
 * records in the output folder which design wrote each. after_parse comes first: it learns the
 * devices, parts and kinds that the later steps look up. before_pass and after_pass then bracket a
 * pass, sharing the rename map and the list of files set aside, and each file renamed joins the
 * results. after_grading can take fuse files out of the results again, so it needs the renames
 * done. finish claims what is still on disk and saves the record.
 */
#include "volm/results.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "passlib/device_file.h"
#include "passlib/pass_framework.h"
#include "volm/pass_errors.h"

namespace volm {

namespace fs = std::filesystem;

// The device joins the name only when there are several to tell apart: base "dec" with device "U1"
// gives "dec.jed" alone, but "dec-u1.jed" in a design of two devices.
std::string result_name(const std::string& base, const std::string& device, int device_count,
                        const std::string& extension) {
    if (device_count <= 1) return base + extension;
    return base + "-" + passlib::lower_case(device) + extension;
}

// A folder without a record leaves the stream failed, so the loop never runs and no file has an
// owner. A line without a tab is skipped, and for a name listed twice the later line wins.
output_record::output_record(std::string folder) : folder_(std::move(folder)) {
    std::ifstream in(fs::path(folder_) / file_name);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t tab = line.find('\t');
        if (tab != std::string::npos) owners_[line.substr(0, tab)] = line.substr(tab + 1);
    }
}

// True means that a warning was written; it stops nothing by itself. A file that does not exist,
// or that this same design wrote before, passes silently.
bool output_record::check(const std::string& name, const std::string& design, std::ostream& message) const {
    std::error_code ec;
    if (!fs::exists(fs::path(folder_) / name, ec)) return false;
    auto it = owners_.find(name);
    if (it != owners_.end() && it->second == design) return false;
    if (it == owners_.end())
        message << "volm: writes over '" << name << "', which no volm run wrote in this folder\n";
    else
        message << "volm: writes over '" << name << "', which the run of '" << it->second << "' wrote\n";
    return true;
}

// The record is rewritten whole, and names whose file has gone are dropped, so a later file of
// that name is not credited to the old design.
void output_record::save() const {
    std::error_code ec;
    fs::path path = fs::path(folder_) / file_name;
    std::ofstream out(path, std::ios::trunc);
    for (const auto& [name, design] : owners_)
        if (fs::exists(fs::path(folder_) / name, ec)) out << name << '\t' << design << '\n';
}

// Reads line by line, remembering the last device and the last failed vector. "_device U1",
// "Vector 3 fails", " pin 12 expected H, simulated L" give one failure {U1, 3} holding the pin
// difference {12, H, L}. An unrelated line closes the vector, so pin lines after it are not added.
grading_messages read_grading_messages(const std::string& text) {
    grading_messages m;
    std::istringstream in(text);
    std::string line, device;
    failed_vector* current = nullptr;
    while (std::getline(in, line)) {
        int number = 0, pin = 0;
        char expected = 0, simulated = 0;
        char part[128] = {};
        if (line.rfind("_device ", 0) == 0) {
            device = line.substr(8);
            current = nullptr;
        } else if (std::sscanf(line.c_str(), "Vector %d fails", &number) == 1) {
            m.failures.push_back(failed_vector{device, number, {}});
            // The pointer goes into a vector that may move when it grows; it stays valid because
            // it is set anew right after each push_back.
            current = &m.failures.back();
        } else if (current && std::sscanf(line.c_str(), " pin %d expected %c, simulated %c", &pin, &expected,
                                          &simulated) == 3) {
            // The first form needs at least one of the characters '?', '@' or blank in front,
            // hence the second form for a line that begins with the text itself. The width 127
            // leaves room for the terminating zero in part[128].
            current->pins.push_back(pin_difference{pin, expected, simulated});
        } else if (std::sscanf(line.c_str(), "%*[?@ ]Fatal error: device %127s not supported", part) == 1 ||
                   std::sscanf(line.c_str(), "Fatal error: device %127s not supported", part) == 1) {
            m.unsupported = part;
        } else {
            current = nullptr;
        }
    }
    return m;
}

}  // namespace volm

namespace volm {

namespace {

const char* hex_extension_of(int type) {
    switch (type) {
    case 82: return ".p82";
    case 83: return ".p83";
    case 87: return ".p87";
    default: return ".p88";
    }
}

// Runs `f` in `dir` and comes back: the device search of the passes names
// folders relative to the output folder.
template <class F>
void in_folder(const std::string& dir, F f) {
    // If the folder cannot be entered, `f` does not run at all. The way back is taken only on a
    // normal return, so `f` must handle its own exceptions, as the device loading in after_parse
    // does.
    std::error_code ec;
    fs::path back = fs::current_path(ec);
    fs::current_path(dir, ec);
    if (ec) return;
    f();
    fs::current_path(back, ec);
}

}  // namespace

// record_ reads the folder through the member out_dir_, since the parameter has been moved from;
// out_dir_ must therefore be declared before record_.
run_results::run_results(const driver_options& options, std::string base, std::string out_dir)
    : options_(options), base_(std::move(base)), out_dir_(std::move(out_dir)), record_(out_dir_) {
    std::error_code ec;
    // The canonical path makes one owner of a design however its path is spelled: "a/../x" and "x"
    // give the same key. If it cannot be formed, the plain absolute path serves.
    fs::path key = fs::weakly_canonical(fs::absolute(options.design), ec);
    design_key_ = ec ? fs::absolute(options.design).string() : key.string();
    if (options.output_type && *options.output_type != 0) hex_extension_ = hex_extension_of(*options.output_type);
}

// False stops the run, with the reason already written. Besides filling the tables for later calls
// it adjusts the plan: the PROM output type and whether there are vectors to grade. Those are
// settled before the overwrite checks at the end, which depend on both.
bool run_results::after_parse(const std::string& positions_file, run_plan& plan, std::ostream& message) {
    std::ifstream in(positions_file);
    positions_ = parse::read_positions(in);
    translated_ = plan.translated();
    // The user's option wins, then the driver's default; when the design sets the reduction
    // itself, reduction_ is left as it was.
    if (plan.options.reduction) reduction_ = *plan.options.reduction;
    else if (!plan.design_sets_reduction) reduction_ = 2;  // the driver asks REDUCE for PRESTO
    if (!positions_) return true;  // a PARSE that writes none: the names stay the passes' own
    if (positions_->modules.empty()) {
        message << options_.design << ": error: the design holds no module, so there is nothing to build"
                << " (a design starts with 'module NAME;')\n";
        return false;
    }
    for (const parse::module_positions& m : positions_->modules)
        for (const parse::declared_symbol& s : m.symbols)
            if (s.kind == "device") {
                devices_.push_back(s.name);
                parts_[s.name] = s.part;
            }
    if (devices_.empty()) {
        message << options_.design << ": error: the design declares no device, so there is no fuse file to make\n";
        return false;
    }
    in_folder(out_dir_, [&] {
        for (const std::string& d : devices_) {
            try {
                std::unique_ptr<passlib::device_description> dev = passlib::load_device(parts_[d]);
                kinds_[d] = dev->kind;
                passlib::release_device(dev);
            } catch (const std::exception&) {
                // ARRAYGEN reports a part it cannot load.
            }
        }
    });
    // A device that could not be loaded has no kind and so counts as no PROM; one such device is
    // enough to keep the default hex output from being chosen.
    bool all_proms = true;
    for (const std::string& d : devices_) all_proms = all_proms && kinds_.count(d) && kinds_[d] == 'R';
    // A PROM has no JEDEC file: without a choice it gets Intel hex, which
    // takes words of any width.
    if (all_proms && !options_.output_type) plan.prom_output = 88;
    // VECGRADE models PAL parts only; vectors of other parts are not graded.
    bool graded = false;
    // `seen` keeps a device with many vectors to one message per module. A device of unknown kind
    // still counts as graded, so only known kinds other than 'P' can switch the grading off.
    for (const parse::module_positions& m : positions_->modules) {
        std::vector<std::string> seen;
        for (const parse::vector_place& v : m.vectors) {
            if (std::find(seen.begin(), seen.end(), v.device) != seen.end()) continue;
            seen.push_back(v.device);
            auto k = kinds_.find(v.device);
            if (k != kinds_.end() && k->second != 'P') {
                message << "volm: VECGRADE does not model the " << parts_[v.device] << " (" << v.device
                        << "); its test vectors are not checked\n";
                continue;
            }
            graded = true;
        }
    }
    if (!graded) plan.has_vectors = false;
    record_.check(base_ + ".out", design_key_, message);
    if (plan.has_vectors) record_.check(base_ + ".rpt", design_key_, message);
    // Warns under the final names, before any pass has written: a PROM with a hex type chosen is
    // checked under the hex extension, everything else under ".jed".
    for (const std::string& d : devices_) {
        bool prom = kinds_.count(d) && kinds_[d] == 'R';
        bool hex = prom ? (plan.prom_output || (options_.output_type && *options_.output_type)) : false;
        std::string final_name = result_name(base_, d, static_cast<int>(devices_.size()), hex ? hex_extension_ : ".jed");
        record_.check(final_name, design_key_, message);
        if (plan.has_vectors && options_.generate)
            record_.check(result_name(base_, d, static_cast<int>(devices_.size()), ".inc"), design_key_, message);
    }
    return true;
}

std::string run_results::pass_product(const std::string& device, const std::string& ext) const {
    return passlib::lower_case(device) + ext;
}

// Maps each file the pass may write to its final name, then moves files already standing under the
// pass's names out of the way. Without that, an older "u1.jed" would be overwritten, or be taken
// by after_pass for this run's product.
void run_results::before_pass(const std::string& pass, const run_plan& plan, std::ostream& message) {
    aside_.clear();
    renamed_.clear();
    if (pass == "ARRAYGEN") {
        // Both extensions are entered for every device; after_pass skips the ones that were not
        // made.
        for (const std::string& d : devices_)
            for (const char* ext : {".jed", hex_extension_.c_str()})
                renamed_[pass_product(d, ext)] =
                    result_name(base_, d, static_cast<int>(devices_.size()), ext);
    } else if (pass == "VECGRADE" && plan.options.generate) {
        for (const std::string& d : devices_)
            renamed_[pass_product(d, ".inc")] = result_name(base_, d, static_cast<int>(devices_.size()), ".inc");
    }
    std::error_code ec;
    // The process number keeps two runs in the same folder from sharing the set-aside files;
    // after_pass builds the same path again.
    const fs::path aside_dir = fs::path(out_dir_) / ("volm~aside" + std::to_string(getpid()));
    for (const auto& [from, to] : renamed_) {
        // When both names are equal the file is the run's own result, to be overwritten, so it is
        // not kept.
        if (from == to || !fs::exists(fs::path(out_dir_) / from, ec)) continue;
        fs::create_directory(aside_dir, ec);
        fs::rename(fs::path(out_dir_) / from, aside_dir / from, ec);
        if (ec) message << "volm: cannot keep '" << from << "' from " << pass << "; it writes over it\n";
        else aside_.push_back(from);
    }
}

// Products are renamed first and the set-aside files brought back second; the other way round an
// old file would stand under the pass's name and be renamed as a new result.
void run_results::after_pass(const std::string&, std::ostream& message) {
    std::error_code ec;
    for (const auto& [from, to] : renamed_) {
        fs::path made = fs::path(out_dir_) / from;
        if (!fs::exists(made, ec)) continue;
        if (from != to) fs::rename(made, fs::path(out_dir_) / to, ec);
        if (ec) message << "volm: cannot rename '" << from << "' to '" << to << "'\n";
        else results_.push_back(to);
    }
    const fs::path aside_dir = fs::path(out_dir_) / ("volm~aside" + std::to_string(getpid()));
    for (const std::string& name : aside_) {
        fs::path back = fs::path(out_dir_) / name;
        if (fs::exists(back, ec)) fs::remove(aside_dir / name, ec);  // a result of this run took the name
        else fs::rename(aside_dir / name, back, ec);
    }
    // Removes only an empty folder, so a file that could not be moved back stays there.
    fs::remove(aside_dir, ec);
    aside_.clear();
    renamed_.clear();
}

// Normalizing drops a leading ".": output folder "." and base "dec" show as "dec.vlm".
std::string shown_design(const run_plan& plan) {
    if (!plan.translated()) return plan.options.design;
    return (fs::path(plan.options.output_dir) / (plan.base + ".vlm")).lexically_normal().string();
}

std::string run_results::where_shown() const {
    if (!positions_ || options_.design.empty()) return options_.design;
    if (!translated_) return options_.design;
    // A translated source: the vectors stand in the .vlm the run made.
    fs::path made = fs::path(options_.output_dir) / (base_ + ".vlm");
    std::string shown = made.lexically_normal().string();
    return shown;
}

// PARSE's part errors bring their own places, so they are reported without positions_. REDUCE's
// unproven outputs are kept in unproven_ before the positions are tested, and go into the context
// of the passes that follow.
void run_results::place_errors(const std::string& pass, const std::string& messages, const run_plan& plan,
                               std::ostream& message) const {
    error_context context;
    context.shown = shown_design(plan);
    context.source = plan.translated() ? (fs::path(out_dir_) / plan.file(".vlm")).string() : options_.design;
    context.out_dir = out_dir_;
    if (pass == "PARSE") {
        report_unloadable_parts(context, read_unloadable_parts(messages), message);
        return;
    }
    if (pass == "REDUCE") unproven_ = read_unproven_outputs(messages);
    context.unproven = unproven_;
    if (!positions_) return;
    context.positions = &*positions_;
    context.parts = parts_;
    context.reduction = reduction_;
    report_pass_errors(context, read_pass_errors(pass, messages), message);
}

// Returns the exit code the run goes on with: the pass's own when it failed, 0 when it failed only
// over an unsupported part or when no vector fails, 2 when some do.
int run_results::after_grading(const std::string& messages, int exit_code, std::ostream& message) {
    grading_messages g = read_grading_messages(messages);
    if (exit_code != 0) {
        if (g.unsupported.empty()) return exit_code;
        message << "volm: VECGRADE does not model the " << g.unsupported << "; its test vectors are not checked\n";
        return 0;
    }
    if (g.failures.empty()) return 0;
    const std::string file = where_shown();
    for (const failed_vector& f : g.failures) {
        // Without a known place the message names the file alone, and a pin without a declaration
        // on that device keeps its number. In full it reads like "dec.vlm:40: vector 3 fails on
        // U1: pin Q expected H, simulated L".
        const parse::vector_place* at = positions_ ? positions_->vector(f.device, f.number) : nullptr;
        message << file;
        if (at) message << ":" << at->at.line;
        message << ": vector " << f.number << " fails";
        if (devices_.size() > 1) message << " on " << f.device;
        const char* separator = ": ";
        for (const pin_difference& p : f.pins) {
            std::string name = "pin " + std::to_string(p.pin);
            if (positions_)
                for (const parse::module_positions& m : positions_->modules)
                    for (const parse::declared_symbol& s : m.symbols)
                        if (s.kind == "pin" && s.device == f.device && s.number == p.pin) name = "pin " + s.name;
            message << separator << name << " expected " << p.expected << ", simulated " << p.simulated;
            separator = "; ";
        }
        message << "\n";
        // The fuse file would carry the failing vector as a good one.
        for (const std::string& ext : {std::string(".jed"), hex_extension_}) {
            std::string name = result_name(base_, f.device, static_cast<int>(devices_.size()), ext);
            std::error_code ec;
            if (fs::remove(fs::path(out_dir_) / name, ec)) {
                message << "volm: " << name << " removed: a test vector of " << f.device
                        << " fails, so the file is not a good one to program (the fuse map stays in "
                        << base_ << ".out, the grading in " << base_ << ".rpt)\n";
                results_.erase(std::remove(results_.begin(), results_.end(), name), results_.end());
            }
        }
    }
    return 2;
}

void run_results::check_own(const std::string& name, std::ostream& message) const {
    record_.check(name, design_key_, message);
}

// Takes in the run's other files by name and keeps only those on disk. Sorting comes first because
// unique drops only neighbouring duplicates; claims must precede save, which writes the owners as
// they then stand.
std::vector<std::string> run_results::finish(const std::vector<std::string>& stem_files) {
    std::vector<std::string> left;
    std::error_code ec;
    for (const std::string& name : results_)
        if (fs::exists(fs::path(out_dir_) / name, ec)) left.push_back(name);
    for (const std::string& name : stem_files)
        if (fs::exists(fs::path(out_dir_) / name, ec)) left.push_back(name);
    std::sort(left.begin(), left.end());
    left.erase(std::unique(left.begin(), left.end()), left.end());
    for (const std::string& name : left) record_.claim(name, design_key_);
    record_.save();
    return left;
}

}  // namespace volm
