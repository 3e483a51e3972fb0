// VECGRADE: grade and generate test vectors for a programmed PAL.
#include <iostream>
#include <string>
#include <vector>

#include "passlib/pass_framework.h"
#include "vecgrade/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vecgrade::console con{&std::cin, &std::cout};
    return passlib::run_pass([&] { return vecgrade::run_program(args, con); });
}
