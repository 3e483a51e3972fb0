#include "parse/parse_pass.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "parse/compile.h"
#include "passlib/pass_framework.h"

namespace parse {

namespace {

// Removes the output file so that no stale or partial .tm1 is left for a
// later pass to take as good.
void discard_output() {
    passlib::pass_files& f = passlib::state().files;
    if (!f.owned_output) return;
    f.owned_output.reset();
    f.output = nullptr;
    std::remove(f.output_name.c_str());
}

}  // namespace

int run_parse(int argc, const char* const* argv) {
    passlib::set_style({"", "", "PH"});
    uint32_t start = passlib::time_of_day();
    passlib::write_banner("PARSE", version, passlib::notice_line);
    passlib::state().usage_text = usage;
    passlib::parse_command_line(argc, argv, ".vlm", ".tm1");
    try {
        passlib::pass_files& f = passlib::state().files;
        std::istream& in = f.input ? *f.input : std::cin;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string shown = f.input_name.empty() ? "stdin" : f.input_name;
        compile_result result = compile_source(shown, text, load_device_info, &passlib::err(), &passlib::err());
        if (!result.errors.empty()) {
            std::size_t n = result.errors.size();
            passlib::err() << shown << ": " << n << (n == 1 ? " error" : " errors") << ", no .tm1 written\n";
            discard_output();
            return 1;
        }
        passlib::put_text(result.tm1);
        passlib::close_output();
    } catch (...) {
        discard_output();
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
