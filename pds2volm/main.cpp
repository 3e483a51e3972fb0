// PDS2VOLM: translates a PALASM 4 design (.pds) into a VOLM source (.vlm)
// for PARSE. The output is written only when the whole source translated:
// a source with faults leaves no output file behind.
#include "pds2volm/pds_reader.h"
#include "pds2volm/vlm_translation.h"
#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    const passlib::program_about about{
        "pds2volm", passlib::release_text("PDS2VOLM", "1.00"), pal2volm::usage_text, "",
        "Translates a PALASM 4 design (.pds) into a VOLM source (.vlm) for PARSE. Without -I\n"
        "it reads standard input, without -O it writes standard output; it asks for nothing.\n",
        {"pds2volm.md", "volm-language.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] {
        passlib::err() << about.release << " " << passlib::notice_line;
        pal2volm::file_names names = pal2volm::parse_arguments(argc, argv, ".pds");
        std::ifstream file;
        if (names.input_given) {
            file.open(names.input, std::ios::binary);
            if (!file) pal2volm::command_line_error(pal2volm::cannot_open_input, names.input);
        }
        std::istream& in = names.input_given ? static_cast<std::istream&>(file) : std::cin;
        std::string input_name = names.input_given ? names.input : "stdin";

        pds2volm::pds_source source;
        pds2volm::diagnostics report(input_name, source.lines);
        pds2volm::read_source(in, source, report);
        std::string vlm;
        if (report.count() == 0) pds2volm::translate(source, pal2volm::module_name_of(input_name), report, vlm);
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
