// PAL2VOLM: translates a PAL-assembler source (.pal) into a VOLM source
// (.vlm) for PARSE.
#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "pal2volm/vlm_writer.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <iostream>

int main(int argc, char** argv) {
    const passlib::program_about about{
        "pal2volm", passlib::release_text("PAL2VOLM", "2.02a"), pal2volm::usage_text, "",
        "Translates a PAL-assembler design (.pal) into a VOLM source (.vlm) for PARSE. It asks\n"
        "for the file names that -I and -O do not give.\n",
        {"pal2volm.md", "volm-language.md"}};
    // A help or version request is answered before run_pass, so such a call opens no design file
    // and asks for no name.
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] {
        uint32_t start = passlib::time_of_day();
        passlib::err() << about.release << " " << passlib::notice_line;
        pal2volm::open_files files = pal2volm::open_named_files(pal2volm::parse_arguments(argc, argv), std::cin);
        // The result counts fatal and syntax errors. Warnings are not in it, so a source that drew
        // nothing but warnings still ends with status 0.
        int errors = pal2volm::translate(*files.input, *files.output, pal2volm::module_name_of(files.input_name),
                                         files.input_name);
        // The stream is tested after close because buffered text can fail to reach the file as
        // late as that, and the completion message must not come before it.
        if (files.owned_output) {
            files.owned_output->close();
            if (!*files.owned_output) passlib::fatal_error(1);
        }
        // A count other than zero returns 1 even when errors is 0, and neither closing message is
        // printed.
        if (passlib::alloc_count() != 0) {
            passlib::err() << "PAL2VOLM internal error: 1\n";
            return 1;
        }
        if (errors == 0) {
            passlib::err() << passlib::format_text("Translation completed. Time: %ld seconds\n",
                                                   passlib::elapsed_seconds(start, passlib::time_of_day()));
            return 0;
        }
        passlib::err() << passlib::format_text("%d errors encountered in translation.\n", errors);
        return 1;
    });
}
