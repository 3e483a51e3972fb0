// volm: the suite's main job. Runs the chain of passes on one design.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "volm/driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    volm::driver_options options;
    try {
        options = volm::parse_driver_arguments(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << e.what() << "\n" << volm::driver_usage;
        return 1;
    }
    if (options.help) {
        std::cout << volm::driver_usage;
        return 0;
    }
    return volm::run_chain(options, volm::program_directory(argv[0]));
}
