#include "parse/parse_pass.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

#include "parse/compile.h"
#include "parse/source_positions.h"
#include "passlib/pass_framework.h"

namespace parse {

namespace {

// The source-position file beside a .tm1 written to a file: its name with
// ".pos" for the extension; empty when the .tm1 goes to standard output.
std::string positions_name() {
    passlib::pass_files& f = passlib::state().files;
    if (!f.owned_output || f.output_name.empty()) return {};
    std::string name = f.output_name;
    std::size_t dot = name.find_last_of("./");
    if (dot != std::string::npos && name[dot] == '.') name.erase(dot);
    return name + ".pos";
}

// The output as it was opened: only a plain file (one this run created or
// truncated, so nothing of it is older than the run) may be removed later; a
// device, a pipe or a link that -O names is never this run's to delete.
struct opened_output {
    bool plain = false;
    dev_t device = 0;
    ino_t inode = 0;
};

opened_output plain_file(const std::string& name) {
    struct stat st {};
    if (name.empty() || lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, st.st_dev, st.st_ino};
}

// Removes the output file so that no stale or partial .tm1 is left for a
// later pass to take as good, nor positions of another compilation.
void discard_output(const opened_output& opened) {
    passlib::pass_files& f = passlib::state().files;
    if (!f.owned_output) return;
    std::string positions = positions_name();
    f.owned_output.reset();
    f.output = nullptr;
    opened_output now = plain_file(f.output_name);
    if (opened.plain && now.plain && now.device == opened.device && now.inode == opened.inode)
        std::remove(f.output_name.c_str());
    if (!positions.empty() && plain_file(positions).plain) std::remove(positions.c_str());
}

}  // namespace

int run_parse(int argc, const char* const* argv) {
    passlib::set_style({"", "", "PH"});
    uint32_t start = passlib::time_of_day();
    passlib::write_banner("PARSE", version, passlib::notice_line);
    passlib::state().usage_text = usage;
    passlib::parse_command_line(argc, argv, ".vlm", ".tm1");
    const opened_output opened = plain_file(passlib::state().files.output_name);
    try {
        passlib::pass_files& f = passlib::state().files;
        std::istream& in = f.input ? *f.input : std::cin;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string shown = f.input_name.empty() ? "stdin" : f.input_name;
        compile_result result = compile_source(shown, text, load_device_info, &passlib::err(), &passlib::err());
        if (!result.errors.empty()) {
            std::size_t n = result.errors.size();
            passlib::err() << shown << ": " << n << (n == 1 ? " error" : " errors") << ", no .tm1 written\n";
            discard_output(opened);
            return 1;
        }
        std::string positions = positions_name();
        passlib::put_text(result.tm1);
        passlib::close_output();
        if (!positions.empty()) {
            std::ofstream out(positions, std::ios::binary | std::ios::trunc);
            out << positions_text(shown, result.modules);
        }
    } catch (...) {
        discard_output(opened);
        throw;
    }
    if (passlib::alloc_count() != 0) {
        passlib::err() << "newcnt = " << passlib::alloc_count() << "\n";
        passlib::internal_error(201);
    }
    passlib::err() << "PARSE complete. Time: " << passlib::elapsed_seconds(start, passlib::time_of_day())
                   << " seconds\n";
    return 0;
}

}  // namespace parse
