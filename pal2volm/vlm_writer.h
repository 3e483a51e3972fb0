// Translation of a PAL-assembler source into a VOLM source, in four stages:
// header and device; title line, device line and pin list; renaming,
// declarations and equations; function table, description and end line.
// A stage is begun only while no error has been reported; a stage under
// way is read to its end, so one run reports every error of that stage.
#pragma once

#include "pal2volm/device_table.h"
#include "pal2volm/pin_table.h"
#include "pal2volm/source_reader.h"
#include "passlib/pass_framework.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace pal2volm {

// Translates `source` to `out`; the module line, the error reports and the
// warnings go to passlib::err(), each naming `file_name` (the input as the
// user named it) and the file's line. Returns the number of errors reported.
int translate(std::istream& source, std::ostream& out, const std::string& module_name, const std::string& file_name);

class vlm_writer : private error_sink, private passlib::counted {
public:
    vlm_writer(std::istream& source, std::ostream& out, std::string module_name, std::string file_name);
    int run();

private:
    void syntax_error(int number, const std::string& offending) override;
    void warning(int number, const std::string& detail, int file_line) override;
    // file_line 0: the report names the file alone.
    void report(int number, const std::string& offending, bool with_position, int file_line);
    void put(std::string_view text);
    void flush_comments();
    bool good() const { return errors_ == 0; }

    bool header_and_device();
    void title_device_and_pins();
    void declarations_and_equations();
    void table_description_and_end();

    void take_header_as_ascii();
    void skip_names_line();
    void write_declarations();
    void equation();
    std::string enable_condition();
    void write_function_table();
    void write_description();
    std::string translate_token(const token& t);
    void mark_driven(const token& target);

    source_reader reader_;
    std::ostream& out_;
    std::string module_name_;
    std::string file_name_;
    int errors_ = 0;
    int pin_list_end_ = 0;  // the file's line of the last pin-list name
    std::string header_;
    const device_row* device_ = nullptr;
    std::unique_ptr<pin_table> pins_;
    token tok_;
    std::string* capture_ = nullptr;  // while set, put() collects here
};

}  // namespace pal2volm
