// Helpers shared by the device tests: loading from text, temporary folders,
// the environment and the working folder restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "passlib/device_file.h"

namespace devtest {

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);
std::vector<std::string> dev_files(const std::string& dir);  // sorted *.dev paths

std::unique_ptr<passlib::device_description> load_text(const std::string& text,
                                                       passlib::device_form form = passlib::device_form::full);

// The device file error number a text gives, or -1 when it loads.
// Any other kind of failure fails the test.
int error_of(const std::string& text, passlib::device_form form = passlib::device_form::full);

// A temporary folder (removed with its contents at the end) in which the
// test works; VOLMDEV, PATH and the error stream are restored afterwards.
class scratch_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir(const std::string& name);  // creates root/name, returns its path
    std::string root;
    std::ostringstream errors;

private:
    std::string saved_cwd_;
    std::optional<std::string> saved_volmdev_, saved_path_;
};

void set_env(const char* name, const std::optional<std::string>& value);

}  // namespace devtest
