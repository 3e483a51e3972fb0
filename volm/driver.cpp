#include "volm/driver.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "parse/tm1_scan.h"
#include "passlib/pass_framework.h"
#include "volm/listing.h"
#include "volm/results.h"

namespace volm {

namespace fs = std::filesystem;

const char driver_usage[] =
    "usage: volm design.vlm|design.pal|design.eqn|design.pds [options]\n"
    "  -p, --pal               the design is a PAL-assembler source whatever its\n"
    "                          extension (.pds, .palasm, .asm, .txt ...); PAL2VOLM\n"
    "                          translates it first, as it does a .pal file (a .eqn\n"
    "                          equation source goes through EQN2VOLM, a PALASM 4\n"
    "                          .pds design through PDS2VOLM)\n"
    "  -o DIR, --output DIR    write every file of the run into DIR (default: .)\n"
    "  -d DIR, --devices DIR   look for device descriptions in DIR first\n"
    "  -r N, --reduce N        reduction choice for REDUCE: 0 none, 1 simple, 2 PRESTO\n"
    "                          over each device (default, unless the design's flag\n"
    "                          chooses), 3 PRESTO per output, exact the fewest\n"
    "                          product terms for every output (proven minimum for\n"
    "                          outputs of up to 16 inputs)\n"
    "  --exact                 the same as -r exact\n"
    "  -t TYPE, --type TYPE    fuse file type: jedec (default), 82 or 87 Motorola hex,\n"
    "                          83 or 88 Intel hex (PROMs only; a PROM design gets 88)\n"
    "  -k, --keep              keep the intermediate files (.tm1, .tm2, .tm3)\n"
    "  -g, --generate          VECGRADE also generates test vectors for the faults the\n"
    "                          design's vectors leave undetected (<device>.inc files)\n"
    "  -l                      write a listing: per device the pin-out, modes, placed\n"
    "                          equations and a fuse plot (<design>.lst)\n"
    "  --listing FILE          write the listing to FILE\n"
    "  --for GAL               move the design onto a GAL16V8, GAL20V8 or GAL22V10:\n"
    "                          compile it for its own part, read the fuse file back\n"
    "                          with JED2VOLM for the GAL and compile that\n"
    "  -h, --help              show this text\n";

namespace {

int number_argument(const std::string& option, const std::string& value) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || errno || v < 0 || v > 1000)
        throw std::invalid_argument("volm: " + option + " needs a number, not '" + value + "'");
    return static_cast<int>(v);
}

std::string stem_of(const std::string& path) { return fs::path(path).stem().string(); }

// The parts whose name opens a GAL-assembler source.
bool gal_assembler_part(const std::string& lower) {
    return lower == "gal16v8" || lower == "gal20v8" || lower == "gal22v10" || lower == "gal20ra10";
}

// PAL-assembler sources also come as .txt, .palasm, .asm or .pds files;
// their first line names the part ("PAL16R4 ..."). Returns that line for
// such a source, empty otherwise.
std::string pal_part_line(const std::string& path, const std::string& extension) {
    if (extension != ".txt" && extension != ".palasm" && extension != ".asm" && extension != ".pds") return {};
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t\r\f");
        if (start == std::string::npos) continue;
        std::string word = line.substr(start, line.find_first_of(" \t\r", start) - start);
        std::string lower = passlib::lower_case(word);
        bool part = (lower.rfind("pal", 0) == 0 || lower.rfind("gal", 0) == 0) && lower.size() > 3 &&
                    std::isdigit(static_cast<unsigned char>(lower[3])) && !gal_assembler_part(lower);
        return part ? word : std::string();
    }
    return {};
}

// A PALASM 4 design opens, after blank and comment lines, with a
// declaration keyword (TITLE ... CHIP); a PAL-assembler source opens with
// its part.
bool palasm4_design(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t\r\f");
        if (start == std::string::npos || line[start] == ';') continue;
        std::string word = passlib::lower_case(line.substr(start, line.find_first_of(" \t\r;", start) - start));
        for (const char* keyword : {"title", "pattern", "revision", "author", "company", "date", "chip"})
            if (word == keyword) return true;
        return false;
    }
    return false;
}

// A GAL-assembler source names its part on its first line ("GAL22V10",
// perhaps with a comment); it comes as .pld, .gal and even .pal, so the
// line tells, not the extension. Returns the part's word, or empty.
std::string gal_part_line(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find(';'));
        std::size_t start = line.find_first_not_of(" \t\r\f");
        if (start == std::string::npos) continue;
        std::string word = line.substr(start, line.find_first_of(" \t\r\f", start) - start);
        std::string lower = passlib::lower_case(word);
        return gal_assembler_part(lower) ? word : std::string();
    }
    return {};
}

// The first line of a file that holds more than blanks, for a message.
std::string first_line_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t\f") != std::string::npos) return line.size() > 60 ? line.substr(0, 60) + "..." : line;
    }
    return {};
}

}  // namespace

driver_options parse_driver_arguments(const std::vector<std::string>& args) {
    driver_options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const std::string& name) -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument("volm: " + name + " needs a value");
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "-k" || a == "--keep") {
            o.keep = true;
        } else if (a == "-g" || a == "--generate") {
            o.generate = true;
        } else if (a == "-l") {
            o.listing = true;
        } else if (a == "--listing") {
            o.listing = true;
            o.listing_file = value(a);
        } else if (a == "-p" || a == "--pal") {
            o.pal = true;
        } else if (a == "--for") {
            std::string gal = value(a);
            std::transform(gal.begin(), gal.end(), gal.begin(), [](unsigned char c) { return std::toupper(c); });
            if (gal != "GAL16V8" && gal != "GAL20V8" && gal != "GAL22V10")
                throw std::invalid_argument("volm: --for takes GAL16V8, GAL20V8 or GAL22V10, not '" + args[i] + "'");
            o.target = gal;
        } else if (a == "-o" || a == "--output") {
            o.output_dir = value(a);
        } else if (a == "-d" || a == "--devices") {
            o.device_dir = value(a);
        } else if (a == "--exact") {
            o.reduction = exact_reduction;
        } else if (a == "-r" || a == "--reduce") {
            std::string choice = value(a);
            if (passlib::lower_case(choice) == "exact") {
                o.reduction = exact_reduction;
                continue;
            }
            int r = number_argument(a, choice);
            if (r > 3) throw std::invalid_argument("volm: reduction choices are 0, 1, 2, 3, not " + std::to_string(r));
            o.reduction = r;
        } else if (a == "-t" || a == "--type") {
            std::string t = passlib::lower_case(value(a));
            int type = t == "jedec" ? 0 : number_argument(a, t);
            if (type != 0 && type != 82 && type != 83 && type != 87 && type != 88)
                throw std::invalid_argument("volm: fuse file types are jedec, 82, 83, 87, 88, not " + t);
            o.output_type = type;
        } else if (!a.empty() && a[0] == '-') {
            throw std::invalid_argument("volm: unknown option '" + a + "'");
        } else if (o.design.empty()) {
            o.design = a;
        } else {
            throw std::invalid_argument("volm: only one design at a time, not also '" + a + "'");
        }
    }
    if (!o.help && o.design.empty()) throw std::invalid_argument("volm: no design given");
    return o;
}

namespace {

// "volm~" and at most the last 45 characters of `base`.
std::string short_stem(const std::string& base) {
    constexpr std::size_t kept = 45;
    return "volm~" + (base.size() > kept ? base.substr(base.size() - kept) : base);
}

}  // namespace

std::string work_stem(const std::string& base) {
    constexpr std::size_t longest_extension = 4;  // ".tm1", ".vlm", ".out", ".rpt"
    return base.size() + longest_extension <= pass_name_limit ? base : short_stem(base);
}

const std::vector<chain_step>& chain_steps() {
    static const std::vector<chain_step> steps = {
        {"PAL2VOLM", "pal2volm", ".vlm", false, [](const run_plan& p) { return p.pal_input; },
         [](const run_plan& p) { return std::vector<std::string>{"-I" + p.input, "-O" + p.file(".vlm")}; }},
        {"EQN2VOLM", "eqn2volm", ".vlm", false, [](const run_plan& p) { return p.eqn_input; },
         [](const run_plan& p) { return std::vector<std::string>{"-I" + p.input, "-O" + p.file(".vlm")}; }},
        {"GAL2VOLM", "gal2volm", ".vlm", false, [](const run_plan& p) { return p.gal_input; },
         [](const run_plan& p) { return std::vector<std::string>{"-I" + p.input, "-O" + p.file(".vlm")}; }},
        {"PDS2VOLM", "pds2volm", ".vlm", false, [](const run_plan& p) { return p.pds_input; },
         [](const run_plan& p) { return std::vector<std::string>{"-I" + p.input, "-O" + p.file(".vlm")}; }},
        {"PARSE", "parse", ".tm1", true, [](const run_plan&) { return true; },
         [](const run_plan& p) {
             return std::vector<std::string>{"-I" + (p.translated() ? p.file(".vlm") : p.input), "-O" + p.file(".tm1")};
         }},
        {"RECAST", "recast", ".tm2", true, [](const run_plan&) { return true; },
         [](const run_plan& p) { return std::vector<std::string>{"-I" + p.file(".tm1"), "-O" + p.file(".tm2")}; }},
        {"REDUCE", "reduce", ".tm3", true, [](const run_plan&) { return true; },
         [](const run_plan& p) {
             std::vector<std::string> a{"-I" + p.file(".tm2"), "-O" + p.file(".tm3")};
             // PRESTO unless the command line or the design chooses.
             if (p.options.reduction == exact_reduction) a.push_back("-M");
             else if (p.options.reduction) a.push_back("-R" + std::to_string(*p.options.reduction));
             else if (!p.design_sets_reduction) a.push_back("-R2");
             return a;
         }},
        {"ARRAYGEN", "arraygen", ".out", false, [](const run_plan&) { return true; },
         [](const run_plan& p) {
             std::vector<std::string> a{"-I" + p.file(".tm3"), "-O" + p.file(".out")};
             if (p.options.output_type) a.push_back("-D" + std::to_string(*p.options.output_type));
             else if (p.prom_output) a.push_back("-D" + std::to_string(p.prom_output));
             return a;
         }},
        {"VECGRADE", "vecgrade", ".rpt", false, [](const run_plan& p) { return p.has_vectors; },
         [](const run_plan& p) {
             // VECGRADE grades the design's vectors; on request it also
             // generates vectors and writes them out.
             if (p.options.generate) return std::vector<std::string>{"-I" + p.file(".out"), "-O", "-L" + p.file(".rpt"), "-UCG"};
             return std::vector<std::string>{"-I" + p.file(".out"), "-L" + p.file(".rpt"), "-UC"};
         }},
    };
    return steps;
}

std::string program_directory(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) self = fs::absolute(argv0 ? argv0 : ".", ec);
    return self.parent_path().string();
}

namespace {

// A line of a pass's error stream that begins with `from` and ":" begins
// with `to` instead: the passes run in the output folder and name the
// design by the name they were given, the user knows it by the name typed.
struct line_prefix {
    std::string from, to;
    std::string operator()(const std::string& line) const {
        if (from.empty() || from == to || line.compare(0, from.size() + 1, from + ":") != 0) return line;
        return to + line.substr(from.size());
    }
};

// Runs one program in `dir` with standard input from /dev/null, so that no
// pass ever waits for an answer to a prompt. Returns its exit code, or -1
// when it could not be started. With `captured`, what the program writes
// on its error stream is also kept there (it still goes to ours, its lines
// with `prefix` changed).
int run_program(const std::string& path, const std::vector<std::string>& args, const std::string& dir,
                std::string* captured = nullptr, const line_prefix& prefix = {}) {
    std::vector<std::string> argv_text{path};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::cerr.flush();
    int pipe_ends[2] = {-1, -1};
    if (captured && pipe(pipe_ends) != 0) captured = nullptr;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int null_in = open("/dev/null", O_RDONLY);
        if (null_in >= 0) {
            dup2(null_in, 0);
            close(null_in);
        }
        if (captured) {
            dup2(pipe_ends[1], 2);
            close(pipe_ends[0]);
            close(pipe_ends[1]);
        }
        if (chdir(dir.c_str()) != 0) _exit(127);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    if (captured) {
        close(pipe_ends[1]);
        char buffer[4096];
        // Whole lines are passed on when a prefix is to be changed; the
        // passes that name the design write whole lines.
        std::string pending;
        auto pass_on = [&](const std::string& text) {
            *captured += text;
            std::cerr << text;
            std::cerr.flush();
        };
        for (;;) {
            ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            if (prefix.from.empty()) {
                pass_on(std::string(buffer, static_cast<std::size_t>(n)));
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                pass_on(prefix(pending.substr(0, end + 1)));
        }
        if (!pending.empty()) pass_on(prefix(pending));
        close(pipe_ends[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A folder as the passes, running in `from`, best see it: the shorter of its
// absolute and relative names, since the device search refuses long ones.
std::string short_name(const fs::path& folder, const fs::path& from) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    fs::path relative = fs::relative(absolute, fs::absolute(from, ec), ec);
    if (!ec && !relative.empty() && relative.string().size() < absolute.string().size()) return relative.string();
    return absolute.string();
}

// The device search of the passes: the -d folder first, then the folder of
// the programs, where the device library is installed, then what the user
// had set. The passes refuse an entry that leaves no room in 64 characters
// for a part's file name; such a folder is given through a link in the
// output folder, whose names the caller removes at the end.
constexpr std::size_t device_entry_limit = 48;

std::vector<fs::path> set_device_search(const driver_options& o, const std::string& program_dir,
                                        const std::string& out_dir) {
    std::vector<fs::path> links;
    auto entry = [&](const fs::path& folder) {
        std::string name = short_name(folder, o.output_dir);
        if (name.size() <= device_entry_limit) return name;
        std::error_code ec;
        std::string link_name = "volm~dev" + std::to_string(links.size() + 1);
        fs::path link = fs::path(out_dir) / link_name;
        fs::remove(link, ec);
        fs::create_directory_symlink(fs::absolute(folder, ec), link, ec);
        if (ec) return name;  // the passes report the long entry themselves
        links.push_back(link);
        return link_name;
    };
    std::string list;
    if (!o.device_dir.empty()) list = entry(o.device_dir) + ";";
    list += entry(program_dir);
    if (const char* old = std::getenv("VOLMDEV"); old && *old) list += std::string(";") + old;
    setenv("VOLMDEV", list.c_str(), 1);
    return links;
}

// The front passes name the design in their messages: by the name the
// user typed (a translated source's .vlm by its name in the output folder
// as the user gave that).
line_prefix shown_prefix(const chain_step& step, const run_plan& plan) {
    if (std::strcmp(step.pass, "GAL2VOLM") == 0) return {plan.input, plan.options.design};
    if (std::strcmp(step.pass, "PAL2VOLM") == 0 || std::strcmp(step.pass, "EQN2VOLM") == 0 ||
        std::strcmp(step.pass, "PDS2VOLM") == 0)
        return {plan.input, plan.options.design};
    if (std::strcmp(step.pass, "PARSE") == 0)
        return {plan.translated() ? plan.file(".vlm") : plan.input, shown_design(plan)};
    return {};
}

bool tm1_has_vectors(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    try {
        return parse::scan_tm1(in).has('T');
    } catch (const passlib::pass_error&) {
        return false;
    }
}

// Whether a module of the design gives REDUCE a reduction choice of its own
// (a flag string with -r or -R, as `flag '-r0'` writes it).
bool tm1_sets_reduction(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    try {
        for (const parse::tm1_module_frame& m : parse::scan_tm1(in).modules)
            for (const std::string& f : m.flags)
                for (std::size_t at = f.find('-'); at != std::string::npos; at = f.find('-', at + 1))
                    if (at + 1 < f.size() && (f[at + 1] == 'r' || f[at + 1] == 'R') && (at == 0 || f[at - 1] == ' '))
                        return true;
    } catch (const passlib::pass_error&) {
    }
    return false;
}

}  // namespace

namespace {

// The files a run may write, by extension, in the order of the chain.
std::vector<std::string> written_extensions() {
    std::vector<std::string> e;
    for (const chain_step& step : chain_steps()) e.push_back(step.writes);
    return e;
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace

namespace {

// --for: the JEDEC file of the design's own part is the one description of
// its function that every source language reaches, so the move goes
// through it rather than through each translator. The work folder (kept
// with -k) holds the first run and the GAL's source.
int run_moved(const driver_options& o, const std::string& program_dir) {
    std::error_code ec;
    const std::string base = stem_of(o.design);
    fs::create_directories(o.output_dir, ec);
    // Absolute: JED2VOLM runs in the work folder.
    const fs::path work = fs::absolute(fs::path(o.output_dir) / (base + "~for"), ec);
    fs::remove_all(work, ec);
    auto finish = [&](int code) {
        if (!o.keep) fs::remove_all(work, ec);
        return code;
    };
    driver_options own = o;
    own.target.clear();
    own.output_dir = (work / "own").string();
    own.listing = own.generate = false;
    own.listing_file.clear();
    int code = run_chain(own, program_dir);
    if (code != 0) {
        std::cerr << "volm: " << o.design << " does not compile for its own part; it is not moved onto the "
                  << o.target << "\n";
        return finish(1);
    }
    const fs::path jedec = work / "own" / (base + ".jed");
    if (!fs::is_regular_file(jedec, ec)) {
        std::cerr << "volm: --for moves a design of one PAL, GAL or FPLA; " << o.design << " gave no " << base
                  << ".jed\n";
        return finish(1);
    }
    const std::string reader = (fs::path(program_dir) / "jed2volm").string();
    if (access(reader.c_str(), X_OK) != 0) {
        std::cerr << "volm: JED2VOLM is not built (no jed2volm next to volm); the design is not moved\n";
        return finish(1);
    }
    const fs::path moved = work / (base + ".vlm");
    std::cerr << "\nvolm: " << o.design << " compiled for its own part, " << base << ".jed read back for the "
              << o.target << " by JED2VOLM\n";
    int rc = run_program(reader, {jedec.string(), "--for", o.target, "-o", moved.string()}, work.string());
    if (rc != 0) {
        std::cerr << "volm: JED2VOLM cannot move " << o.design << " onto the " << o.target << "; no fuse file for it\n";
        return finish(1);
    }
    driver_options gal = o;
    gal.target.clear();
    gal.pal = false;
    gal.design = moved.string();
    return finish(run_chain(gal, program_dir));
}

}  // namespace

int run_chain(const driver_options& o, const std::string& program_dir) {
    if (!o.target.empty()) return run_moved(o, program_dir);
    std::error_code ec;
    // Error-code forms throughout: a name the system refuses (a component
    // over 255 bytes, a loop of links) is reported, never thrown.
    fs::create_directories(o.output_dir, ec);
    std::error_code status;
    if (!fs::is_directory(o.output_dir, status)) {
        std::cerr << "volm: cannot use output folder '" << o.output_dir << "'"
                  << (status ? ": " + status.message() : ec ? ": " + ec.message() : std::string()) << "\n";
        return 1;
    }
    if (!fs::is_regular_file(o.design, status)) {
        std::cerr << "volm: cannot open design '" << o.design << "'"
                  << (status ? ": " + status.message() : std::string()) << "\n";
        return 1;
    }
    run_plan plan;
    plan.options = o;
    plan.base = stem_of(o.design);
    plan.stem = work_stem(plan.base);
    const std::string extension = passlib::lower_case(fs::path(o.design).extension().string());
    plan.pal_input = o.pal || extension == ".pal";
    if (!o.pal && extension != ".vlm" && extension != ".eqn") {
        std::string gal = gal_part_line(o.design);
        if (!gal.empty()) {
            if (extension != ".pld" && extension != ".gal")
                std::cerr << "volm: '" << o.design << "' names the part " << gal
                          << " on its first line, as a GAL-assembler source does; GAL2VOLM translates it\n";
            plan.gal_input = true;
            plan.pal_input = false;
        } else if (extension == ".pld" || extension == ".gal") {
            std::cerr << "volm: '" << o.design << "' is not a GAL-assembler source: its first line names no GAL "
                      << "(GAL16V8, GAL20V8, GAL22V10) but reads '" << first_line_of(o.design)
                      << "'; volm takes .pld and .gal files in the GAL-assembler language only\n";
            return 1;
        }
    }
    plan.pds_input = !plan.pal_input && extension == ".pds" && palasm4_design(o.design);
    if (!plan.pal_input && !plan.pds_input) {
        std::string part = pal_part_line(o.design, extension);
        if (!part.empty()) {
            std::cerr << "volm: '" << o.design << "' begins with the part line '" << part
                      << "' of a PAL-assembler source; PAL2VOLM translates it\n";
            plan.pal_input = true;
        }
    }
    plan.eqn_input = !plan.pal_input && extension == ".eqn";
    std::string out_dir = fs::absolute(o.output_dir, ec).string();

    // No file of the run may be the design itself (a PAL source named
    // x.vlm, a design named x.out ...).
    for (const std::string& ext : written_extensions()) {
        if (ext == ".vlm" && !plan.translated()) continue;
        if (same_file(o.design, fs::path(out_dir) / (plan.base + ext))) {
            std::cerr << "volm: the run would write its " << ext << " file over the design '" << o.design
                      << "'; give another output folder (-o)\n";
            return 1;
        }
    }
    if (plan.stem != plan.base) {
        std::cerr << "volm: the passes take file names of at most " << pass_name_limit
                  << " characters; they work on this design as '" << plan.stem
                  << "' and its files get the name '" << plan.base << "' at the end\n";
        // Left over from a run that was cut off: never taken for this run's.
        for (const std::string& ext : written_extensions()) fs::remove(fs::path(out_dir) / (plan.stem + ext), ec);
    }

    // The passes run in the output folder; they are given the design by the
    // shorter of its absolute and relative names. When that is still too
    // long for the first pass, it reads the design through a link in the
    // output folder.
    plan.input = short_name(o.design, o.output_dir);
    const std::size_t first_limit = plan.translated() ? pal2volm_name_limit : pass_name_limit;
    fs::path link;
    if (plan.input.size() > first_limit) {
        std::string name = short_stem(plan.base) + (plan.pal_input ? ".pal" : plan.eqn_input ? ".eqn" : plan.gal_input ? ".pld" : plan.pds_input ? ".pds" : ".vlm");
        link = fs::path(out_dir) / name;
        fs::remove(link, ec);
        fs::create_symlink(fs::absolute(o.design, ec), link, ec);
        if (ec) fs::copy_file(o.design, link, ec);
        if (ec) {
            std::cerr << "volm: cannot make '" << link.string() << "' to read the design through\n";
            return 1;
        }
        std::cerr << "volm: '" << o.design << "' is a longer name than "
                  << (plan.pal_input ? "PAL2VOLM" : plan.eqn_input ? "EQN2VOLM" : plan.gal_input ? "GAL2VOLM" : plan.pds_input ? "PDS2VOLM" : "PARSE")
                  << " takes (" << first_limit << " characters); it reads the design as '" << name
                  << "' in the output folder\n";
        plan.input = name;
    }
    const std::vector<fs::path> device_links = set_device_search(o, program_dir, out_dir);
    run_results results(o, plan.base, out_dir);
    if (plan.translated()) results.check_own(plan.base + ".vlm", std::cerr);

    std::vector<std::string> intermediates, written;
    int code = 0;
    const char* last = nullptr;
    bool cut_short = false;
    std::string last_written;
    for (const chain_step& step : chain_steps()) {
        if (!step.runs(plan)) continue;
        std::string path = (fs::path(program_dir) / step.program).string();
        if (access(path.c_str(), X_OK) != 0) {
            std::cerr << "\nvolm: " << step.pass << " is not built (no " << step.program << " next to volm); the chain stops"
                      << (last ? std::string(" after ") + last : std::string(" before the first pass")) << "\n";
            cut_short = true;
            break;
        }
        std::string target = (fs::path(out_dir) / plan.file(step.writes)).string();
        if (step.intermediate) intermediates.push_back(target);
        written.push_back(step.writes);
        const bool grading = std::strcmp(step.pass, "VECGRADE") == 0;
        std::string messages;
        results.before_pass(step.pass, plan, std::cerr);
        int rc = run_program(path, step.arguments(plan), out_dir, &messages, shown_prefix(step, plan));
        results.after_pass(step.pass, std::cerr);
        results.place_errors(step.pass, messages, plan, std::cerr);
        if (grading) {
            rc = results.after_grading(messages, rc, std::cerr);
            if (rc == 2) {
                code = 2;
                rc = 0;
            }
        }
        if (rc != 0) {
            if (rc < 0 || rc == 127) std::cerr << "\nvolm: could not start " << step.pass << " (" << path << ")\n";
            else std::cerr << "\nvolm: " << step.pass << " failed (exit code " << rc << "); the chain stops there\n";
            if (std::strcmp(step.pass, "PARSE") == 0 && !plan.translated() && extension != ".vlm")
                std::cerr << "volm: if '" << o.design << "' is a PAL-assembler source, say so with -p\n";
            code = 1;
            break;
        }
        last = step.pass;
        last_written = target;
        if (std::strcmp(step.pass, "PARSE") == 0) {
            std::string tm1 = (fs::path(out_dir) / plan.file(".tm1")).string();
            plan.has_vectors = tm1_has_vectors(tm1);
            plan.design_sets_reduction = tm1_sets_reduction(tm1);
            std::string positions = (fs::path(out_dir) / plan.file(".pos")).string();
            intermediates.push_back(positions);
            written.push_back(".pos");
            if (!results.after_parse(positions, plan, std::cerr)) {
                code = 1;
                break;
            }
        }
    }
    if (o.listing && code != 1 && std::find(written.begin(), written.end(), ".out") != written.end()) {
        std::string target =
            o.listing_file.empty() ? (fs::path(out_dir) / (plan.base + ".lst")).string() : o.listing_file;
        std::string problem = write_listing((fs::path(out_dir) / plan.file(".out")).string(), target, plan.base, out_dir);
        if (!problem.empty()) {
            std::cerr << "\nvolm: no listing: " << problem << "\n";
            code = 1;
        } else if (o.listing_file.empty()) {
            written.push_back(".lst");
        }
    }
    // When the chain is cut short, the last file written is the result of
    // the run and stays.
    if (cut_short && !intermediates.empty() && intermediates.back() == last_written) intermediates.pop_back();
    if (!o.keep)
        for (const std::string& f : intermediates) fs::remove(f, ec);
    if (!link.empty()) fs::remove(link, ec);
    for (const fs::path& l : device_links) fs::remove(l, ec);
    // The files that are left get the design's name.
    if (plan.stem != plan.base)
        for (const std::string& ext : written) {
            fs::path from = fs::path(out_dir) / (plan.stem + ext), to = fs::path(out_dir) / (plan.base + ext);
            if (fs::exists(from, ec)) fs::rename(from, to, ec);
            if (ec) {
                std::cerr << "volm: cannot rename '" << from.string() << "' to '" << to.string() << "'\n";
                code = 1;
            }
        }
    std::vector<std::string> stem_files;
    for (const std::string& ext : written) stem_files.push_back(plan.base + ext);
    std::vector<std::string> left = results.finish(stem_files);
    std::string listing;
    for (const std::string& f : left) listing += " " + f;
    if (code == 0 && last)
        std::cerr << "\nvolm: " << o.design << " done, last pass " << last << "; files in " << o.output_dir << ":"
                  << listing << "\n";
    if (code == 2)
        std::cerr << "\nvolm: " << o.design << ": test vectors fail (exit code 2); files in " << o.output_dir << ":"
                  << listing << "\n";
    return code;
}

}  // namespace volm
