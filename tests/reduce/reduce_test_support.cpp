#include "reduce_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "passlib/pass_framework.h"
#include "reduce/reduce_run.h"

namespace reduce_test {

namespace fs = std::filesystem;

run_result run(const std::string& tm2, const std::vector<std::string>& args) {
    static int serial = 0;
    fs::path dir = fs::temp_directory_path() / ("reduce_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string stem = (dir / std::to_string(serial++)).string();
    std::string in_name = stem + ".tm2", out_name = stem + ".tm3";
    {
        std::ofstream in(in_name, std::ios::binary);
        in << tm2;
    }
    setenv("VOLMDEV", REDUCE_TEST_DEVICES, 1);
    std::vector<std::string> argv_text = {"reduce", "-I" + in_name, "-O" + out_name};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const auto& a : argv_text) argv.push_back(a.c_str());
    std::ostringstream messages;
    passlib::set_err(&messages);
    run_result result;
    result.exit_code = reduce::run_reduce(static_cast<int>(argv.size()), argv.data());
    passlib::set_err(nullptr);
    passlib::reset_state();  // closes the files
    result.messages = messages.str();
    std::ifstream out(out_name, std::ios::binary);
    std::ostringstream text;
    text << out.rdbuf();
    result.tm3 = text.str();
    fs::remove(in_name);
    fs::remove(out_name);
    return result;
}

std::string standard_module(const std::string& body, const std::map<int, int>& flags) {
    auto flag = [&](int index) {
        auto it = flags.find(index);
        return passlib::format_text("%x", it == flags.end() ? 0 : it->second);
    };
    const char* names[] = {"a", "b", "c", "d", "o6", "o7", "o8", "o9", "o10", "o11", "o12", "o13", "e", "f"};
    const int pins[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text = "MS10;\n3RTEST U1;\n";
    for (int i = 0; i < 14; ++i) text += passlib::format_text("1%xP0 ", pins[i]) + flag(i + 1) + " " + names[i] + ";\n";
    text += "5demo;\n$\n";
    text += body;
    text += "$\n";
    return text;
}

std::string standard_design(const std::string& equations, const std::map<int, int>& flags) {
    return "P3;\nV200;\n" + standard_module("BP0\n" + equations + "$\n", flags);
}

std::string first_c_block(const std::string& tm3) {
    std::size_t start = tm3.find("$\nC");
    if (start == std::string::npos) return "";
    start += 2;
    std::size_t end = tm3.find('$', start);
    return end == std::string::npos ? tm3.substr(start) : tm3.substr(start, end - start + 1);
}

std::string first_sums(const std::string& tm3) {
    std::string block = first_c_block(tm3);
    std::size_t start = block.find("#\n");
    if (start == std::string::npos) return "";
    return block.substr(start + 2, block.size() - start - 3);
}

}  // namespace reduce_test
