/*
 * Runs the pass one module at a time: a module with a symbol table is read, rewritten and written
 * before the next is read. Everything allocated on the way must be gone when the allocation counts
 * are compared at the end. A raised error skips the remaining steps, including the closing of the
 * output.
 */
#include "recast/driver.h"

#include "passlib/pass_framework.h"
#include "passlib/token_stream.h"
#include "recast/messages.h"
#include "recast/rewrite.h"
#include "recast/tm1_reader.h"
#include "recast/tm2_writer.h"

namespace recast {

void recast_stream(std::istream& in) {
    // Taken before the inner block, whose end destroys the reader and the rewriter. One counted
    // object left over gives left = 1 and ends in TH201.
    const int count_at_start = passlib::alloc_count();
    {
        tm1_reader reader(in);
        reader.read_header();
        passlib::write_header(passlib::pass_id::recast, 1);
        progress_display progress;
        rewriter rewriting(progress);
        while (reader.at_module()) {
            module_data module;
            reader.read_frame(module);
            if (module.has_symbol_table) {
                reader.read_record_section(module);
                rewriting.rewrite_module(module);
                write_groups(module);
                passlib::put_text("$\n");
            }
            // Drops the table's share in the signal leaves; a leaf still used by an equation lives
            // until the module is destroyed at the end of this round.
            module.symbols.clear();
            progress.end_module();
        }
    }
    int left = passlib::alloc_count() - count_at_start;
    if (left != 0) {
        passlib::err() << passlib::format_text("newcnt = %d\n", left);
        th_error(201);
    }
}

int run_recast(int argc, const char* const* argv) {
    uint32_t start = passlib::time_of_day();
    passlib::set_style(passlib::full_style("TH"));
    passlib::write_banner("RECAST", version, passlib::notice_line);
    passlib::state().usage_text = usage;
    passlib::parse_command_line(argc, argv, ".tm1", ".tm2");
    recast_stream(*passlib::state().files.input);
    passlib::close_output();
    passlib::err() << passlib::format_text("RECAST complete. Time: %ld seconds\n",
                                           passlib::elapsed_seconds(start, passlib::time_of_day()));
    return 0;
}

}  // namespace recast
