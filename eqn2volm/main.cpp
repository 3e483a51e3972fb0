// EQN2VOLM: translates an equation source (.eqn) into a VOLM source (.vlm)
// for PARSE. The output is written only when the whole source translated:
// a source with faults leaves no output file behind.
#include "eqn2volm/eqn_reader.h"
#include "eqn2volm/vlm_translation.h"
#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    const passlib::program_about about{
        "eqn2volm", passlib::release_text("EQN2VOLM", "1.00"), pal2volm::usage_text, "",
        "Translates an equation source (.eqn) into a VOLM source (.vlm) for PARSE. Without -I\n"
        "it reads standard input, without -O it writes standard output; it asks for nothing.\n",
        {"volm-language.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] {
        passlib::err() << about.release << " " << passlib::notice_line;
        pal2volm::file_names names = pal2volm::parse_arguments(argc, argv, ".eqn");
        std::ifstream file;
        if (names.input_given) {
            file.open(names.input, std::ios::binary);
            if (!file || passlib::is_directory(names.input))
                pal2volm::command_line_error(pal2volm::cannot_open_input, names.input);
            // As files, not names, and before the source is read: "./x.eqn"
            // or a link would be truncated by the output.
            if (names.output_given && passlib::same_file(names.input, names.output))
                pal2volm::command_line_error(pal2volm::same_names);
        }
        std::istream& in = names.input_given ? static_cast<std::istream&>(file) : std::cin;
        std::string input_name = names.input_given ? names.input : "stdin";

        eqn2volm::eqn_source source;
        eqn2volm::diagnostics report(input_name, source.lines);
        eqn2volm::read_source(in, source, report);
        std::string vlm;
        if (report.count() == 0) eqn2volm::translate(source, pal2volm::module_name_of(input_name), report, vlm);
        if (report.count() != 0) {
            passlib::err() << input_name << ": " << report.count() << (report.count() == 1 ? " error" : " errors")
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
