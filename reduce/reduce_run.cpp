#include "reduce/reduce_run.h"

#include <malloc.h>
#include <pthread.h>

#include <exception>
#include <functional>

#include "passlib/pass_framework.h"
#include "reduce/messages.h"
#include "reduce/reduce_state.h"
#include "reduce/tm2_reader.h"

namespace reduce {

namespace {

// The reader, the reductions and the writers recurse over equation trees
// (up to the reader's nesting limit); the run gets a stack that is ample
// for that, whatever the process was started with.
constexpr std::size_t run_stack_bytes = std::size_t{1} << 30;

struct stack_job {
    std::function<int()> body;
    int result = 1;
    std::exception_ptr failure;
};

void* run_job(void* argument) {
    auto* job = static_cast<stack_job*>(argument);
    try {
        job->result = job->body();
    } catch (...) {
        job->failure = std::current_exception();
    }
    return nullptr;
}

int with_large_stack(std::function<int()> body) {
    // The run's thread allocates from the process heap, not from an arena
    // of its own: a thread arena grows and shrinks by a system call every
    // few pages, which cost a large sum its reading time again.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    stack_job job;
    job.body = std::move(body);
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = pthread_attr_init(&attributes) == 0 &&
                   pthread_attr_setstacksize(&attributes, run_stack_bytes) == 0 &&
                   pthread_create(&thread, &attributes, run_job, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return job.body();  // no thread to be had: the process stack
    pthread_join(thread, nullptr);
    if (job.failure) std::rethrow_exception(job.failure);
    return job.result;
}

}  // namespace

int run_reduce(int argc, const char* const* argv) {
    return with_large_stack([argc, argv] { return run_reduce_here(argc, argv); });
}

int run_reduce_here(int argc, const char* const* argv) {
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
