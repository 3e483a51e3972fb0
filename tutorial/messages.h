// The tutorial's texts and internal errors: one table each.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tutorial {

enum class text_id {
  colour_question,
  please_wait,
  help_type2,
  help_type3,
  keys_first,
  keys_last,
  keys_middle,
  keys_only,
  download_error,
  directory_title,
  directory_header,
  directory_prompt,
  print_question,
  printing,
  print_error,
  print_resume,
  internal_error,
  sheet_page,
};

std::string_view text(text_id id);

// An internal error: ends the program with exit code 1 after the screen is
// restored and "  Internal error: " and the message are printed.
class internal_error : public std::runtime_error {
 public:
  explicit internal_error(int number);
  int number() const { return number_; }

 private:
  int number_;
};

namespace errors {
constexpr int insufficient_memory = 1;
constexpr int premature_end = 2;
constexpr int too_many_pages = 3;
constexpr int file_not_found = 4;
constexpr int bad_table_of_contents = 5;
constexpr int invalid_control_char = 6;
constexpr int invalid_command = 7;
constexpr int too_many_lines = 8;
}  // namespace errors

// The message of an internal error number ("%d \n" for numbers without one).
std::string error_message(int number);

}  // namespace tutorial
