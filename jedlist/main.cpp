// JEDLIST: prints the fuse map of an IFL or FPLA JEDEC file as the part's
// program table (AND/OR chart).
#include "jedlist/command_line.h"
#include "jedlist/jedec_reader.h"
#include "jedlist/print_program.h"
#include "passlib/pass_framework.h"

#include <iostream>

int main(int argc, char** argv) {
    return passlib::run_pass([&] {
        passlib::err() << "JEDLIST Version 1.0" << passlib::notice_line;
        jedlist::settings s = jedlist::parse_arguments(argc, argv);
        const jedlist::part_program& part = jedlist::select_part(s, std::cin, std::cout);
        jedlist::open_files files = jedlist::open_named_files(s);
        jedlist::fuse_map map = jedlist::read_jedec(*files.input, part.highest_fuse);
        jedlist::run_print_program(part, map, files.input_name, *files.listing);
        files.listing->flush();
        if (!*files.listing) passlib::fatal_error(1);
        return 0;
    });
}
