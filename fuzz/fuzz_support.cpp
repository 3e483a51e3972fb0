/*
 * Runs a pass on fuzzed bytes and aborts the process when the run ends in a way that counts as a
 * finding. A target prepares its input with write_file, split_device or described_part, then gives
 * checked_run a body that calls run_with or translate_bytes. checked_run resets the frame,
 * captures the messages, sorts exceptions and searches the text. The scratch folder is made on
 * first use, and its path carries the process id so that parallel processes keep apart.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>

#include "passlib/pass_framework.h"

namespace volm_fuzz {

namespace fs = std::filesystem;

namespace {

std::string make_scratch() {
    std::error_code ec;
    // A base of 24 characters, "/vfz-" and a seven-digit process id make 36, which leaves 26 for a
    // file name after the slash.
    std::string base = fs::temp_directory_path(ec).string();
    // Leave room for the file names below the 63-character limit.
    if (ec || base.empty() || base.size() > 24) base = "/tmp";
    std::string dir = base + "/vfz-" + std::to_string(getpid());
    // An earlier process with the same id may have left a folder here.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::atexit([] {
        std::error_code e;
        fs::remove_all(scratch(), e);
    });
    return dir;
}

[[noreturn]] void finding(const char* pass, const std::string& what, const std::string& messages) {
    std::fprintf(stderr, "\n==== %s: %s\n---- messages of the run:\n%s\n", pass, what.c_str(), messages.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

const std::string& scratch() {
    static const std::string dir = make_scratch();
    return dir;
}

// Removes the entries but keeps the folder, which write_file needs to exist.
void clear_scratch() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratch(), ec)) fs::remove_all(entry.path(), ec);
}

std::string write_file(const std::string& name, std::string_view bytes) {
    std::string path = scratch() + "/" + name;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void checked_run(const char* pass, std::string_view input, const std::function<int()>& body) {
    std::ostringstream messages;
    passlib::reset_state();
    passlib::set_alloc_count(0);
    passlib::set_err(&messages);
    // Detaches the error stream before messages goes out of scope. Each way out of the run calls
    // this once, before a finding can abort.
    auto done = [&] {
        passlib::set_err(nullptr);
        passlib::reset_state();  // closes the files the run left open
    };
    try {
        // The result is ignored, as an error count is no finding. bad_alloc must be caught ahead
        // of std::exception, its base class.
        body();
    } catch (const passlib::pass_error& e) {
        messages << e.text();
        // Other families are ordinary errors and go on to the text checks below.
        if (e.family() == passlib::message_family::internal) {
            done();
            finding(pass, "internal error", messages.str());
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is the passes' fatal error 0; the fuzzer's
        // own memory limit catches an input that makes a pass take too much.
    } catch (const std::exception& e) {
        done();
        finding(pass, std::string("exception escaped the pass: ") + e.what(), messages.str());
    }
    done();
    const std::string text = messages.str();
    auto says = [&](std::string_view words) {
        return text.find(words) != std::string::npos && input.find(words) == std::string_view::npos;
    };
    // Without its first letter the text matches both "Internal" and "internal".
    if (says("nternal error")) finding(pass, "internal error reported", text);
    if (says("Unfreed count")) finding(pass, "memory not given back", text);
}

std::string described_part(std::string_view description) {
    std::size_t open = description.find('\'');
    if (open == std::string_view::npos) return "";
    std::size_t close = description.find('\'', open + 1);
    // The distance includes one quote, so at most 39 characters fit between the two.
    if (close == std::string_view::npos || close - open > 40) return "";
    std::string part;
    for (char c : description.substr(open + 1, close - open - 1)) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            part.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        else
            return "";
    }
    return part;
}

bool split_device(std::string_view data, std::string_view& device, std::string_view& rest) {
    // Both results are views into data, so they last only as long as it does; a NUL at the very
    // end leaves rest empty.
    std::size_t nul = data.find('\0');
    if (nul == std::string_view::npos) return false;
    device = data.substr(0, nul);
    rest = data.substr(nul + 1);
    return true;
}

int run_with(int (*run)(int, const char* const*), const std::vector<std::string>& args) {
    // The pointers belong to the strings in args, which must stay unchanged during the run.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return run(static_cast<int>(argv.size()), argv.data());
}

int translate_bytes(int (*translate_source)(std::istream&, const std::string&, const std::string&, std::string&),
                    std::string_view input, const std::string& file_name) {
    std::istringstream in{std::string(input)};
    // The translated text is thrown away; only the course of the run matters here.
    std::string vlm;
    return translate_source(in, file_name, "in", vlm);
}

}  // namespace volm_fuzz
