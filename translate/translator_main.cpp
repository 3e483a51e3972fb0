#include "translate/translator_main.h"

#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "passlib/pass_framework.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace translate {

int translator_main(int argc, char** argv, const translator& t) {
    if (auto answered = passlib::answer_help_or_version(argc, argv, t.about, std::cout)) return *answered;
    return passlib::run_pass([&] {
        passlib::err() << t.about.release << " " << passlib::notice_line;
        pal2volm::file_names names = pal2volm::parse_arguments(argc, argv, t.input_extension);
        std::ifstream file;
        if (names.input_given) {
            file.open(names.input, std::ios::binary);
            if (!file || (t.check_input_file && passlib::is_directory(names.input)))
                pal2volm::command_line_error(pal2volm::cannot_open_input, names.input);
            // As files, not names, and before the source is read.
            if (t.check_input_file && names.output_given && passlib::same_file(names.input, names.output))
                pal2volm::command_line_error(pal2volm::same_names);
        }
        std::istream& in = names.input_given ? static_cast<std::istream&>(file) : std::cin;
        std::string input_name = names.input_given ? names.input : "stdin";

        std::string vlm;
        int errors = t.run(in, input_name, vlm);
        if (errors != 0) {
            passlib::err() << input_name << ": " << errors << (errors == 1 ? " error" : " errors")
                           << ", no VOLM source written\n";
            return 1;
        }
        if (names.output_given) {
            std::ofstream out(names.output, std::ios::binary | std::ios::trunc);
            if (!out) pal2volm::command_line_error(pal2volm::cannot_open_output, names.output);
            out << vlm;
            out.close();
            if (!out) {
                std::remove(names.output.c_str());
                passlib::fatal_error(1);
            }
        } else {
            std::cout << vlm;
            std::cout.flush();
            if (!std::cout) passlib::fatal_error(1);
        }
        passlib::err() << "Translation completed.\n";
        return 0;
    });
}

}  // namespace translate
