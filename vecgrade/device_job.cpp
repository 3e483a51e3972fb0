/*
 * Takes one loaded device through model building, grading, vector generation, output and report.
 * The caller sets device, calls allocate, fills the fuses and user vectors, then calls process,
 * whose steps share the model and one fault table. Grading marks that table first, generation
 * works on from those marks, and the report and coverage line read the result. Settings and run
 * state are held by reference and must outlive the job.
 */
#include "vecgrade/device_job.h"

#include <ostream>

#include "passlib/pass_framework.h"
#include <fstream>

#include "vecgrade/debug_print.h"
#include "vecgrade/generation.h"
#include "vecgrade/grading.h"
#include "vecgrade/messages.h"
#include "vecgrade/report.h"
#include "vecgrade/vector_files.h"

namespace vecgrade {

using passlib::err;

void device_job::allocate() {
    // A negative fuse count is raised to 0 first, since the cast to size_t would turn it into a
    // huge size. Zero stands for a blown fuse.
    fuses.bytes.assign(static_cast<std::size_t>(std::max<int32_t>(device->fuse_count, 0)), 0);
    user.reset(device->pin_count);
    generated.reset(device->pin_count);
}

// The per-device output file of a .out run: the -J prefix as given, then
// the design name and the format's extension in lower case.
std::string device_job::output_file_name() const {
    // act_volm is tested before act_generic, and .jed is the fallback. Only the name and extension
    // are lowered: prefix "Out/" and design "ADDR" with act_generic give "Out/addr.vec".
    const char* ext = s_.has(act_volm) ? ".inc" : s_.has(act_generic) ? ".vec" : ".jed";
    std::string name = design_name + ext;
    for (char& c : name) c = static_cast<char>(passlib::to_lower(static_cast<unsigned char>(c)));
    return s_.output_dir + name;
}

// A null stream makes the job open its own file. That file is declared outside the branch because
// output points to it until the final check.
void device_job::write_output(std::ostream* output) {
    std::ofstream file;
    if (!output) {
        std::string path = output_file_name();
        // A design named after the input (or the report) under -J would
        // otherwise write over it while it is still being read.
        if (s_.input_given && passlib::same_file(path, s_.input_name)) command_line_error(4);
        if (s_.list_given && passlib::same_file(path, s_.list_name)) command_line_error(7);
        // Opening truncates, so both name checks have to come before it.
        file.open(path, std::ios::binary | std::ios::trunc);
        if (!file) stop(passlib::format_text(text(msg::cant_open_output), path.c_str()));
        output = &file;
    }
    std::string date = passlib::date_stamp();
    if (s_.has(act_jedec)) {
        bool dependent = write_jedec(*output, *device, fuses.data(), model, design_text, user, generated, date);
        // The flag lives in the run state, not in the job, so a later device does not repeat the
        // warning.
        if (dependent && !state_.dependent_warned) {
            state_.dependent_warned = true;
            err() << text(msg::dependent_warning);
            if (state_.report) *state_.report << text(msg::dependent_warning);
        }
    } else if (s_.has(act_generic)) {
        write_generic(*output, model, user, generated);
    } else if (module) {
        write_volm_include(*output, model, *module, device_symbol, design_name, generated, date);
    }
    // Flushing first brings out errors of data still buffered, which the test below would
    // otherwise miss.
    output->flush();
    if (!*output) stop(passlib::format_text(text(msg::util_error), text(msg::trouble_writing)));
}

void device_job::process(const std::string& name, const std::string& coverage_text, std::ostream* output) {
    // The model is built from the fuses as they stand now, so they must be filled before this
    // call; everything below depends on the model.
    if (!model.build(*device, fuses.data())) stop(passlib::format_text(text(msg::not_supported), name.c_str()));
    model.set_levels(s_.dont_care, s_.hi_z);
    if (s_.debugging('X')) model.set_trace(&err());
    if (s_.debugging('N')) write_fuse_map(err(), *device, fuses.data());
    if (s_.debugging('O')) write_vectors(err(), "Input", user, model);

    faults.create(model);
    if (s_.debugging('Q')) write_fault_table(err(), "Original", faults, model);

    grading_trace trace;
    if (s_.debugging('T')) trace.terms = &err();
    if (s_.debugging('V')) trace.failures = &err();
    // Runs before generate, so that generation starts from a table already holding the marks of
    // the user's vectors.
    grade(model, user, faults, s_.has(act_coverage), state_.status, trace);
    if (s_.debugging('R')) write_fault_table(err(), "Covered", faults, model);

    generation_io io;
    io.report = state_.report;
    if (s_.debugging('U')) io.patterns = &err();
    if (s_.debugging('W')) io.tries = &err();
    iterations = generate(model, faults, s_, user, generated, state_.status, io);
    if (s_.debugging('S')) write_fault_table(err(), "Generated", faults, model);
    if (s_.debugging('P')) write_vectors(err(), "Generated", generated, model);

    // Comes after generation because the output takes the generated vectors as well.
    if (s_.output_flag) {
        state_.status.label("writing output");
        write_output(output);
        state_.status.end();
    }
    if (state_.report) {
        state_.status.label("producing report");
        report_options options;
        options.sorted = s_.has(act_sort);
        options.generate = s_.has(act_generate);
        options.iterations = iterations;
        write_report(*state_.report, faults, user, generated, options);
        state_.status.end();
    }

    // Counted after both marking steps, and printed even when no report is wanted. tenths() is
    // split for display: 987 is passed on as 98 and 7.
    fault_counts c = faults.counts();
    long q = c.tenths();
    err() << passlib::format_text(text(msg::coverage_line), q / 10, q % 10, coverage_text.c_str());
}

}  // namespace vecgrade
