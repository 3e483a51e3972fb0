/*
 * Reads one description text with three reader forms in turn and gathers a problem for each form
 * that refuses it. The model from the full form then goes through the name comparison and the
 * layout checks, so those run only when that form loads.
 */
#include "devices/device_check.h"

#include <algorithm>
#include <sstream>

namespace devices {

using namespace passlib;

namespace {

std::string trimmed(const std::string& text) {
    // Only line ends are cut, blanks stay. Text made of nothing but line ends comes back empty.
    std::size_t a = text.find_first_not_of('\n');
    std::size_t b = text.find_last_not_of('\n');
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

}  // namespace

std::vector<std::string> check_model(const device_description& device) { return check_layout(device); }

std::vector<problem> check_description(const std::string& text, const std::string& name) {
    std::vector<problem> problems;
    std::unique_ptr<device_description> full;
    const std::pair<device_form, const char*> forms[] = {
        {device_form::full, "full form"}, {device_form::vecgrade, "VECGRADE form"}, {device_form::reduce, "REDUCE form"}};
    for (const auto& [form, form_name] : forms) {
        std::istringstream in(text);
        // Declared outside the try so that the handler can report the line read_device had stored
        // when it threw.
        int line = 0;
        try {
            auto d = read_device(in, form, &line);
            if (form == device_form::full) full = std::move(d);
        } catch (const pass_error& e) {
            problems.push_back({line, std::string(form_name) + ": " + trimmed(e.text())});
        }
    }
    // The checks below dereference full.
    if (!full) return problems;
    if (!name.empty() && passlib::lower_case(full->part_name) != passlib::lower_case(name))
        problems.push_back({1, "part name '" + full->part_name + "' does not match the file name '" + name + "'"});
    for (auto& text_of : check_model(*full)) problems.push_back({1, text_of});
    return problems;
}

}  // namespace devices
