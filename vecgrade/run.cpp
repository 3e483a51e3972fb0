/*
 * Drives a whole run: it settles the settings, sends the input down the JEDEC or the .out path,
 * then checks the written files and reports completion. Both paths load a part's description, fill
 * the fuses and user vectors of a device_job and hand it to process(). The JEDEC path does this
 * once, the .out path once for each fuse record. The jobs share the settings and the run state.
 */
#include "vecgrade/run.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <new>
#include <ostream>

#include "passlib/device_file.h"
#include "passlib/pass_framework.h"
#include "vecgrade/debug_print.h"
#include "vecgrade/device_job.h"
#include "vecgrade/jedec_reader.h"
#include "vecgrade/messages.h"
#include "vecgrade/out_reader.h"

namespace vecgrade {

namespace {

using passlib::err;

// A title line of width 57: the text between blanks, filled on both sides.
std::string title_line(const std::string& text, char fill) {
    int n = static_cast<int>(text.size());
    if (n >= 55) return " " + text + " \n";
    // A text of 10 leaves 45 fill characters, 23 on the left and 22 on the right. From 55 on there
    // is no room for fill, and the line may grow wider than 57.
    int count = 57 - (n + 2);
    int right = count / 2, left = count - right;
    return std::string(static_cast<std::size_t>(left), fill) + " " + text + " " +
           std::string(static_cast<std::size_t>(right), fill) + "\n";
}

// files_ owns the opened files while state_ and the two paths keep plain pointers to the streams,
// so files_ must stay filled until the last job is done.
class vecgrade_run {
public:
    explicit vecgrade_run(console con) : con_(con) {}
    int run(const std::vector<std::string>& args);

private:
    std::unique_ptr<passlib::device_description> load(const std::string& name) const;
    void jedec_path();
    void out_path();

    console con_;
    settings s_;
    run_files files_;
    run_state state_;
};

std::unique_ptr<passlib::device_description> vecgrade_run::load(const std::string& name) const {
    std::string search = s_.device_dir_given ? s_.device_dir + "`" + name : name;
    return passlib::load_device(search, passlib::device_form::vecgrade);
}

void vecgrade_run::jedec_path() {
    std::ostream* report = files_.report;
    device_job job(s_, state_);
    job.device = load(s_.device_name);
    // The order matters: the device must be known before allocate(), and the fuse buffer must
    // exist before read_jedec is given its address.
    job.allocate();
    if (report)
        *report << text(msg::report_rule)
                << passlib::format_text(text(msg::report_input_jedec), s_.input_given ? s_.input_name.c_str() : "(standard input)",
                          job.device->part_name.c_str());
    jedec_contents contents = read_jedec(*files_.input, job.fuses.data(), job.device->fuse_count, job.user);
    job.design_text = contents.design_text;
    job.process(s_.device_name, "", files_.output);
}

void vecgrade_run::out_path() {
    std::ostream* report = files_.report;
    out_reader reader(*files_.input, s_.debugging('M') ? con_.out : nullptr);
    reader.read_header();
    if (report) *report << passlib::format_text(text(msg::report_input_out), s_.input_given ? s_.input_name.c_str() : "(standard input)");
    out_module module;
    while (reader.next_module(module)) {
        if (report) *report << title_line(module.name, '=');
        // Set when record already holds a letter that was read ahead but not used; the loop then
        // handles it instead of reading another.
        bool held = false;
        out_record record;
        for (;;) {
            if (!held) record = reader.next_record(module);
            held = false;
            if (record.letter == '$') break;
            if (record.letter != 'J' && record.letter != 'T') {
                reader.skip_record();
                continue;
            }
            const symbol& sym = module.symbols[static_cast<std::size_t>(record.device)];
            std::string part = sym.part_name;
            // A given device directory replaces the one in the file: "lib`part" is cut to "part",
            // and load() puts the given directory in front.
            if (s_.device_dir_given) {
                std::size_t tick = part.find('`');
                if (tick != std::string::npos) part = part.substr(tick + 1);
            }
            // Each record gets a fresh job, so fuses and vectors of one device cannot leak into
            // the next.
            device_job job(s_, state_);
            job.device = load(part);
            job.design_name = sym.name;
            job.module = &module;
            job.device_symbol = record.device;
            err() << passlib::format_text(text(msg::device_name), sym.name.c_str());
            if (report)
                *report << title_line(sym.name + " (" + job.device->part_name + ")", '-') << "\n";
            job.allocate();
            if (record.letter == 'T') {
                // Vectors without a fuse record: read and dropped.
                reader.read_vectors(job.user, job.device->pin_count, job.device->extra_columns);
                std::string warning = std::string(text(msg::no_fuses)) + text(msg::device_ignored);
                err() << warning;
                if (report) *report << warning;
                continue;
            }
            reader.read_fuses(job.fuses.data(), job.device->fuse_count);
            // Reads ahead for the vectors that belong to these fuses, stepping over one U record
            // between them. Only a T for the same device is taken; another letter, the closing '$'
            // included, is held for the next round, and the job runs without user vectors.
            record = reader.next_record(module);
            if (record.letter == 'U') {
                reader.skip_record();
                record = reader.next_record(module);
            }
            if (record.letter == 'T' && record.device == job.device_symbol) {
                reader.read_vectors(job.user, job.device->pin_count, job.device->extra_columns);
            } else {
                held = true;
            }
            job.design_text = module.description;
            job.process(part, passlib::format_text(text(msg::coverage_of_device), sym.name.c_str()), nullptr);
        }
    }
}

int vecgrade_run::run(const std::vector<std::string>& args) {
    const int count_at_start = passlib::alloc_count();
    s_ = process_command_line(args, con_, files_);
    // The clock starts after the command line is handled, so time spent at the prompts is not
    // counted.
    uint32_t start = passlib::time_of_day();
    if (std::ostream* report = files_.report)
        *report << "VECGRADE Version " << version_text << passlib::format_text("  %s\n", passlib::date_stamp().c_str()) << "\n";
    state_.report = files_.report;
    state_.console_out = con_.out;
    if (s_.jedec_input()) jedec_path();
    else out_path();
    for (std::ostream* o : {files_.report, files_.output}) {
        if (!o) continue;
        // Writes are buffered, so a full disk may show only at the flush; testing the stream
        // before it could miss the failure.
        o->flush();
        if (!*o) stop(passlib::format_text(text(msg::util_error), text(msg::trouble_writing)));
    }
    // Closes the files before the allocation count is compared, so they are not counted as
    // unfreed. The stream pointers in state_ must not be used after this.
    files_ = run_files{};
    int unfreed = passlib::alloc_count() - count_at_start;
    if (unfreed != 0) err() << passlib::format_text(text(msg::unfreed), unfreed);
    err() << passlib::format_text(text(msg::complete), passlib::elapsed_seconds(start, passlib::time_of_day()));
    return 0;
}

}  // namespace

int run_program(const std::vector<std::string>& args, console con) {
    passlib::set_style({"? ", "@ ", "CS"});
    err() << passlib::format_text(text(msg::banner), version_text);
    vecgrade_run run(con);
    try {
        return run.run(args);
    } catch (const std::bad_alloc&) {
        stop(passlib::format_text(text(msg::util_error), text(msg::out_of_memory)));
    }
}

}  // namespace vecgrade
