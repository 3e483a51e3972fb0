/*
 * Reads and writes whole files, loads device descriptions from strings and gives a scratch_test
 * its own folder and environment. SetUp saves the working folder, VOLMDEV and PATH before it
 * changes them, and TearDown puts the saved values back. error_of builds on load_text and turns a
 * thrown pass_error into a number that a test can compare.
 */
#include "device_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace devtest {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> dev_files(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".dev") files.push_back(e.path().string());
    // The directory iterator promises no order, so the sort keeps results the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

std::unique_ptr<passlib::device_description> load_text(const std::string& text, passlib::device_form form) {
    std::istringstream in(text);
    return passlib::read_device(in, form);
}

int error_of(const std::string& text, passlib::device_form form) {
    try {
        load_text(text, form);
        return -1;
    } catch (const passlib::pass_error& e) {
        // EXPECT records a wrong family but goes on, so the number is still returned.
        EXPECT_EQ(e.family(), passlib::message_family::device_file) << e.text();
        return e.number();
    }
}

void set_env(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

static std::optional<std::string> get_env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void scratch_test::SetUp() {
    char buffer[] = "/tmp/vdXXXXXX";
    // mkdtemp replaces the X letters in place, which is why the name sits in a writable array.
    ASSERT_NE(mkdtemp(buffer), nullptr);
    root = buffer;
    saved_cwd_ = std::filesystem::current_path().string();
    saved_volmdev_ = get_env("VOLMDEV");
    saved_path_ = get_env("PATH");
    unsetenv("VOLMDEV");
    setenv("PATH", "", 1);
    std::filesystem::current_path(dir("cwd"));
    passlib::set_err(&errors);
}

void scratch_test::TearDown() {
    passlib::set_err(nullptr);
    // The test must leave the folder under root before remove_all deletes it.
    std::filesystem::current_path(saved_cwd_);
    set_env("VOLMDEV", saved_volmdev_);
    set_env("PATH", saved_path_);
    std::error_code ec;
    // With the error code argument a failed removal does not throw out of TearDown.
    std::filesystem::remove_all(root, ec);
}

std::string scratch_test::dir(const std::string& name) {
    std::string path = root + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace devtest
