#include "reduce/reduce_run.h"

#include "passlib/pass_framework.h"
#include "reduce/messages.h"
#include "reduce/reduce_state.h"
#include "reduce/tm2_reader.h"

namespace reduce {

int run_reduce(int argc, const char* const* argv) {
    return passlib::run_pass([&] {
        reset_run_state();
        passlib::set_style({"", "", "RH"});
        uint32_t start = passlib::time_of_day();
        passlib::write_banner("REDUCE", text(message_id::banner_version), text(message_id::banner_notice));
        passlib::state().usage_text = text(message_id::usage);
        passlib::parse_command_line(argc, argv, "", "", passlib::command_form::simple);
        apply_reduction_choice(passlib::state().options.r, choice_source::command_line);
        int base_count = passlib::alloc_count();
        reduce_stream(*passlib::state().files.input);
        passlib::close_output();
        run_state& st = state();
        if (st.logical_error_count != 0) return 1;
        int left = passlib::alloc_count() - base_count;
        if (left != 0) {
            end_open_line();
            say(passlib::format_text(text(message_id::newcount), left));
            internal_error(348);
        }
        end_open_line();
        say(passlib::format_text(text(message_id::complete),
                                 passlib::elapsed_seconds(start, passlib::time_of_day())));
        return 0;
    });
}

}  // namespace reduce
