/*
 * Entry point of the pass: a help or version request is answered first and its result returned as
 * the exit status; otherwise the pass itself runs under the library's run_pass, whose result
 * becomes the exit status.
 */
#include "arraygen/driver.h"
#include "arraygen/messages.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

#include <iostream>

int main(int argc, char** argv) {
    const passlib::program_about about{
        "arraygen", passlib::release_text("ARRAYGEN", arraygen::version), arraygen::usage_text, "",
        "Reads REDUCE's .tm3, places the equations on each device's fuses and writes the .out\n"
        "fuse map for VECGRADE with a JEDEC file per PAL or FPLA, or a hex file per PROM.\n"
        "It asks for the file names that -I and -O do not give.\n",
        {"arraygen.md", "devices.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return passlib::run_pass([&] { return arraygen::run(argc, argv); });
}
