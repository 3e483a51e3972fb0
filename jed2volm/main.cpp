// JED2VOLM: reads the JEDEC file of a PAL, GAL or FPLA of the library and
// writes the VOLM source of the design its fuses program, for the same part
// or moved onto a GAL (--for). The source is written only when the whole
// file was read.
#include <fstream>
#include <iostream>
#include <sstream>

#include "jed2volm/fuse_reading.h"
#include "jed2volm/messages.h"
#include "jed2volm/vlm_writer.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

namespace {

const char usage[] = "file.jed [-N PART] [--for GAL] [-r0|-r2] [-o file.vlm]";
const char details[] =
    "  -N PART       the part the file programs (as VECGRADE takes it); without it the\n"
    "                part the file's device field or header names\n"
    "  --for GAL     write the design for a GAL16V8, GAL20V8 or GAL22V10 instead\n"
    "  -r0           keep the product lines as the fuses give them\n"
    "  -r2           minimise every sum with PRESTO (default)\n"
    "  -o FILE       write the VOLM source to FILE (default: standard output)\n";

struct arguments {
    std::string input, output, part, target;
    bool minimise = true;
};

arguments parse(int argc, char** argv) {
    arguments a;
    // Takes i by reference and moves it onto the value, so the loop does not meet that word again.
    // The word is taken as it stands, even with a leading dash: "-o -r0" names an output file
    // called -r0.
    auto value = [&](int& i, const std::string& option) -> std::string {
        if (i + 1 >= argc) jed2volm::fail(jed2volm::msg::usage_error, option + " needs a value");
        return argv[++i];
    };
    // The test for a leading dash catches whatever the branches above it did not match, so a new
    // option has to be tested before it. A repeated option keeps its last value, while a second
    // plain name ends the run.
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "-N") a.part = value(i, s);
        else if (s.rfind("-N", 0) == 0 && s.size() > 2) a.part = s.substr(2);
        else if (s == "--for") a.target = value(i, s);
        else if (s == "-o") a.output = value(i, s);
        else if (s == "-r0") a.minimise = false;
        else if (s == "-r2") a.minimise = true;
        else if (!s.empty() && s[0] == '-') jed2volm::fail(jed2volm::msg::usage_error, "unknown option '" + s + "'");
        else if (a.input.empty()) a.input = s;
        else jed2volm::fail(jed2volm::msg::usage_error, "more than one JEDEC file");
    }
    if (a.input.empty()) jed2volm::fail(jed2volm::msg::usage_error, std::string("usage: jed2volm ") + usage);
    return a;
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept. The
// name ends at the first dot and gets a prefix when it does not start with a letter:
// fuses/22v10-a.jed gives m_22v10_a, and .jed gives m_.
std::string module_name_of(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    base = base.substr(0, base.find('.'));
    std::string name;
    for (char c : base) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "m_" + name;
    // Cut after the prefix is added, so m_ counts towards the 31 characters.
    return name.substr(0, 31);
}

}  // namespace

int main(int argc, char** argv) {
    const passlib::program_about about{
        "jed2volm", passlib::release_text("JED2VOLM", "1.00"), usage, details,
        "Reads the JEDEC fuse file of a PAL, GAL or FPLA and writes the VOLM source of the\n"
        "design its fuses program: pins, minimised equations and the file's test vectors.\n"
        "With --for it writes the design for a GAL instead, for volm to program it.\n",
        {"reading-parts.md", "volm-language.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] {
        arguments a = parse(argc, argv);
        std::ifstream file(a.input, std::ios::binary);
        // On some systems a directory opens as a stream and fails only when it is read, so it is
        // ruled out by its path.
        if (!file || passlib::is_directory(a.input)) jed2volm::fail(jed2volm::msg::cannot_open_input, a.input);
        // Has to come before the output is opened, because opening it truncates the file.
        if (!a.output.empty() && passlib::same_file(a.input, a.output)) jed2volm::fail(jed2volm::msg::same_names);
        std::ostringstream text;
        text << file.rdbuf();
        jed2volm::read_design design = jed2volm::read_fuses(text.str(), a.part);
        if (a.part.empty()) passlib::err() << jed2volm::text(jed2volm::msg::part_from_field, design.part);
        jed2volm::write_options options;
        options.module_name = module_name_of(a.input);
        options.source_name = a.input.substr(a.input.find_last_of('/') + 1);
        options.minimise = a.minimise;
        options.target = a.target;
        // The whole source is built in memory before the output is touched: an error raised while
        // reading the fuses or moving the design leaves an existing output file as it was.
        std::string vlm = jed2volm::write_volm(design, options);
        if (a.output.empty()) {
            std::cout << vlm;
            // Flushed here so that a failed write shows in the stream state before the exit code
            // is chosen.
            std::cout.flush();
            if (!std::cout) passlib::fatal_error(1);
            return 0;
        }
        std::ofstream out(a.output, std::ios::binary | std::ios::trunc);
        if (!out) jed2volm::fail(jed2volm::msg::cannot_open_output, a.output);
        out << vlm;
        // Buffered text may reach the disk only at close, so the stream is tested after it, and a
        // half-written source is removed.
        out.close();
        if (!out) {
            std::remove(a.output.c_str());
            passlib::fatal_error(1);
        }
        passlib::err() << jed2volm::text(jed2volm::msg::written, a.output);
        return 0;
    });
}
