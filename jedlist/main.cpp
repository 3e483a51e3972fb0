// JEDLIST: prints the fuse map of an IFL or FPLA JEDEC file as the part's
// program table (AND/OR chart).
#include "jedlist/command_line.h"
#include "jedlist/jedec_reader.h"
#include "jedlist/messages.h"
#include "jedlist/print_program.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <iostream>

// The work runs inside run_pass, and its lambda's return value becomes the exit status.
int main(int argc, char** argv) {
    const passlib::program_about about{
        "jedlist", passlib::release_text("JEDLIST", "1.0"), jedlist::usage_text, "",
        "Prints the JEDEC file of an FPLA or IFL part (82S100 ... 82S167, PL839) as the part's\n"
        "program table. Without -N it asks for the device type.\n",
        {"jedlist.md"}};
    // A help or version request is answered before the notice, the prompt or any file.
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] {
        passlib::err() << about.release << passlib::notice_line;
        jedlist::settings s = jedlist::parse_arguments(argc, argv);
        // The part is chosen before the files are opened, because an answer typed on std::cin has
        // to be read ahead of JEDEC data that may come from standard input.
        const jedlist::part_program& part = jedlist::select_part(s, std::cin, std::cout);
        jedlist::open_files files = jedlist::open_named_files(s);
        jedlist::fuse_map map = jedlist::read_jedec(*files.input, part.highest_fuse);
        jedlist::run_print_program(part, map, files.input_name, *files.listing);
        // Buffered output can fail as late as the flush, so the stream is tested after it.
        files.listing->flush();
        if (!*files.listing) passlib::fatal_error(1);
        return 0;
    });
}
