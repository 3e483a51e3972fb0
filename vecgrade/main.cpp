// VECGRADE: grade and generate test vectors for a programmed PAL.
#include <iostream>
#include <string>
#include <vector>

#include "passlib/pass_framework.h"
#include "passlib/program_about.h"
#include "vecgrade/messages.h"
#include "vecgrade/run.h"

// Answers a help or version request first and returns its result without starting the program.
// Otherwise it copies the arguments after argv[0] into strings and calls run_program inside
// passlib::run_pass. The lambda borrows args and con by reference, so both are declared outside it
// and outlive the call.
int main(int argc, char** argv) {
    const passlib::program_about about{
        "vecgrade", passlib::release_text("VECGRADE", vecgrade::version_text), vecgrade::text(vecgrade::msg::usage),
        "",
        "Grades a programmed part's test vectors against every stuck fuse and generates vectors\n"
        "for the faults they miss, from ARRAYGEN's .out file or a JEDEC file (-N and the part).\n"
        "With no arguments it asks for the files and actions.\n",
        {"vecgrade.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    std::vector<std::string> args(argv + 1, argv + argc);
    vecgrade::console con{&std::cin, &std::cout};
    return passlib::run_pass([&] { return vecgrade::run_program(args, con); });
}
