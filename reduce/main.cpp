/*
 * Entry point of the REDUCE pass: a help or version request is answered on standard output from
 * the about record, and anything else goes to run_reduce with the arguments unchanged.
 */
#include "passlib/program_about.h"
#include "reduce/messages.h"
#include "reduce/reduce_run.h"

#include <iostream>

int main(int argc, char** argv) {
    using reduce::message_id;
    const passlib::program_about about{
        "reduce", passlib::release_text("REDUCE", reduce::text(message_id::banner_version)),
        reduce::text(message_id::usage), "",
        "Reads RECAST's .tm2 and writes the .tm3 for ARRAYGEN: each output's equation as a sum\n"
        "of products, checked against the device and minimised by -R: 0 none, 1 simple\n"
        "reductions (default), 2 PRESTO over each device, 3 PRESTO per output. Without -I it\n"
        "reads standard input, without -O it writes standard output; it asks for nothing.\n",
        {"reduce.md"}};
    // A value here is already the exit status, so the reduction isn't started.
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    return reduce::run_reduce(argc, argv);
}
