/*
 * Answers a help or version request and exits with its result; otherwise runs run_parse inside
 * run_pass, whose return value becomes the exit code. The same about record supplies the text for
 * both requests.
 */
#include "parse/parse_pass.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <iostream>

int main(int argc, char** argv) {
    const passlib::program_about about{
        "parse", passlib::release_text("PARSE", parse::version), parse::usage, "",
        "Compiles a VOLM source (.vlm) into the .tm1 token file for RECAST. It asks for the\n"
        "file names that -I and -O do not give.\n",
        {"parse.md", "volm-language.md", "tm1-format.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] { return parse::run_parse(argc, argv); });
}
