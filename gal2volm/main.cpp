// GAL2VOLM: translates a GAL-assembler source (.pld, .gal) into a VOLM
// source (.vlm) for PARSE. The output is written only when the whole source
// translated: a source with faults leaves no output file behind.
#include "gal2volm/gal_reader.h"
#include "gal2volm/vlm_translation.h"
#include "pal2volm/command_line.h"
#include "pal2volm/messages.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    const passlib::program_about about{
        "gal2volm", passlib::release_text("GAL2VOLM", "1.00"), pal2volm::usage_text, "",
        "Translates a GAL-assembler source (.pld, .gal: the part GAL16V8, GAL20V8 or GAL22V10\n"
        "on its first line) into a VOLM source (.vlm) for PARSE. Without -I it reads standard\n"
        "input, without -O it writes standard output; it asks for nothing.\n",
        {"gal2volm.md", "volm-language.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] {
        passlib::err() << about.release << " " << passlib::notice_line;
        pal2volm::file_names names = pal2volm::parse_arguments(argc, argv, ".pld");
        std::ifstream file;
        if (names.input_given) {
            file.open(names.input, std::ios::binary);
            if (!file) pal2volm::command_line_error(pal2volm::cannot_open_input, names.input);
        }
        std::istream& in = names.input_given ? static_cast<std::istream&>(file) : std::cin;
        std::string input_name = names.input_given ? names.input : "stdin";

        gal2volm::gal_source source;
        gal2volm::diagnostics report(input_name, source.lines);
        gal2volm::read_source(in, source, report);
        std::string vlm;
        if (report.count() == 0) gal2volm::translate(source, pal2volm::module_name_of(input_name), report, vlm);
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
