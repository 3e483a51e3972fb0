/*
 * Compiles test sources in-process, either against invented parts or through the real device
 * loader, and gives tests their files, folders and child processes. Both compile paths pass the
 * text under the fixed name t.vlm and gather diagnostics in a string stream, copied out only when
 * the caller gives a report pointer. The fixture path sets an environment variable first, because
 * the loader finds its folder that way, and that folder is a link kept for the life of the
 * process.
 */
#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "passlib/pass_framework.h"

namespace parse_test {

namespace fs = std::filesystem;

parse::device_info fake_device(const std::string& part) {
    parse::device_info d;
    d.part_name = part;
    if (part == "P20") {
        d.pins = 20, d.fuse_count = 2048;
    } else if (part == "P24") {
        d.pins = 24, d.fuse_count = 3000;
    } else if (part == "PN") {
        d.pins = 20, d.nodes = 4, d.extra_columns = 2, d.fuse_count = 4096;
    } else {
        passlib::raise(passlib::message_family::fatal, 0,
                       "\nFatal error: can't open device file '" + part + ".dev'\n");
    }
    return d;
}

parse::compile_result compile(const std::string& text, std::string* report) {
    std::ostringstream diag;
    parse::compile_result r = parse::compile_source("t.vlm", text, fake_device, &diag);
    if (report) *report = diag.str();
    return r;
}

parse::compile_result compile_with_fixtures(const std::string& text, std::string* report) {
    // The last argument overwrites a value from the user's environment. The setting outlasts this
    // call, so programs started later by run_program inherit it.
    setenv("VOLMDEV", fixture_devices().c_str(), 1);
    std::ostringstream diag;
    parse::compile_result r = parse::compile_source("t.vlm", text, parse::load_device_info, &diag);
    if (report) *report = diag.str();
    return r;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string source_dir() { return VOLM_SOURCE_DIR; }
// The device search takes entries of at most 64 characters: the fixture
// folder is reached through a short link, wherever the checkout lies.
namespace {
struct short_link {
    std::string path;
    fs::path link;
    short_link() {
        fs::path real = fs::weakly_canonical(fs::path(source_dir()) / "tests/fixtures/devices");
        path = real.string();
        link = fs::temp_directory_path() / ("volm-fx-" + std::to_string(getpid()));
        std::error_code ec;
        // A link left by an earlier process with the same pid would make the creation below fail.
        fs::remove(link, ec);
        fs::create_directory_symlink(real, link, ec);
        // path already holds the real folder, so a link that cannot be made or is longer than 40
        // characters costs only the shortening.
        if (!ec && link.string().size() <= 40) path = link.string();
        else link.clear();
    }
    ~short_link() {
        std::error_code ec;
        if (!link.empty()) fs::remove(link, ec);
    }
};
}  // namespace

std::string fixture_devices() {
    // Made on the first call and shared by later ones; the destructor runs at normal process exit.
    static const short_link fixtures;
    return fixtures.path;
}

std::string temp_dir(const std::string& name) {
    fs::path p = fs::current_path() / ("tmp_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

int run_program(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                std::string* err) {
    std::string command = "cd '" + dir + "' && '" + program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    std::string err_file = dir + "/.stderr";
    // The redirections are opened after the cd, so dir must be absolute, as temp_dir returns it,
    // for read_file to find the same file. Input from /dev/null gives a program that prompts an
    // end of file instead of a wait.
    command += " </dev/null 2>'" + err_file + "' >/dev/null";
    int status = std::system(command.c_str());
    if (err) *err = read_file(err_file);
    std::error_code ec;
    fs::remove(err_file, ec);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace parse_test
