/*
 * Starts the program: a request for help or the version is answered without running the pass, and
 * otherwise the value run_pass returns becomes the exit status.
 */
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"
#include "recast/driver.h"

#include <iostream>

int main(int argc, char** argv) {
    const passlib::program_about about{
        "recast", passlib::release_text("RECAST", recast::version), recast::usage, "",
        "Reads PARSE's .tm1 token file and writes the .tm2 file for REDUCE: sets, arithmetic\n"
        "and comparisons become gates. It asks for the file names that -I and -O do not give.\n",
        {"recast.md", "tm1-format.md"}};
    // An empty optional means there was nothing to answer.
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] { return recast::run_recast(argc, argv); });
}
