// volm: the suite's main job. Runs the chain of passes on one design.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "passlib/program_about.h"
#include "volm/driver.h"

int main(int argc, char** argv) {
    const passlib::program_about about{
        "volm", passlib::release_text("VOLM", passlib::suite_version), "",
        std::string(volm::driver_usage) + "      --version           show volm's release and the suite's version\n",
        "Runs the whole chain on one design: PAL2VOLM or EQN2VOLM for a translated source,\n"
        "then PARSE, RECAST, REDUCE, ARRAYGEN and, when the design has test vectors, VECGRADE.\n",
        {"parse.md", "volm-language.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    std::vector<std::string> args(argv + 1, argv + argc);
    volm::driver_options options;
    try {
        options = volm::parse_driver_arguments(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << e.what() << "\n" << volm::driver_usage;
        return 1;
    }
    if (options.help) {
        std::cout << passlib::help_text(about);
        return 0;
    }
    try {
        return volm::run_chain(options, volm::program_directory(argv[0]));
    } catch (const std::filesystem::filesystem_error& e) {
        // The chain uses the error-code forms; this is the net for any the
        // system still refuses a name in.
        std::cerr << "volm: " << e.what() << "\n";
        return 1;
    }
}
