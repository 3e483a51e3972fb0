#include "messages.h"

#include <utility>

namespace tutorial {
namespace {

constexpr std::pair<text_id, std::string_view> texts[] = {
    {text_id::colour_question, "Press M if a monochrome display is connected, C if color:  "},
    {text_id::please_wait, "please wait ..."},
    {text_id::help_type2, "*                        * Ctrl-S: pause    Ctrl-Q: resume *"},
    {text_id::help_type3, "*               * U or PgUp: scroll up     D or PgDn: scroll down *"},
    {text_id::keys_first, "   Space: next page       G: go to page      P: print      R: return to menu   "},
    {text_id::keys_last, "     B: back up       G: go to page       P: print       R: return to menu     "},
    {text_id::keys_middle, " Space: next page    B: back up   G: go to page   P: print   R: return to menu "},
    {text_id::keys_only, "              G: go to page       P: print       R: return to menu             "},
    {text_id::download_error, "Error -- download not completed. \n"},
    {text_id::directory_title, "DIRECTORY"},
    {text_id::directory_header, "Page   Title                           Page   Title"},
    {text_id::directory_prompt, "Type page number (or nothing) followed by Enter (Return) *"},
    {text_id::print_question, "                          Print page?  (press Y or N)                          "},
    {text_id::printing, "           Printing current page.  Press Q to stop (within 2 lines).           "},
    {text_id::print_error, "                           >>> Error in printing <<<                           "},
    {text_id::print_resume, "                        Press any key to resume tutorial                       "},
    {text_id::internal_error, "  Internal error: "},
    {text_id::sheet_page, "page "},
};

constexpr std::pair<int, std::string_view> error_texts[] = {
    {1, "insufficient memory. \n"},
    {2, "premature end of file encountered. \n"},
    {3, "table of contents array exceeded.  \n"},
    {4, "required file not found. \n"},
    {5, "error in table of contents. \n"},
    {6, "invalid control char detected. \n"},
    {7, "invalid command to next_opr (). \n"},
    {8, "too many lines in u_scroll (). \n"},
};

}  // namespace

std::string_view text(text_id id) {
  for (const auto& [k, t] : texts)
    if (k == id) return t;
  return {};
}

std::string error_message(int number) {
  for (const auto& [n, t] : error_texts)
    if (n == number) return std::string(t);
  return std::to_string(number) + " \n";
}

internal_error::internal_error(int number)
    : std::runtime_error(std::string(text(text_id::internal_error)) + error_message(number)), number_(number) {}

}  // namespace tutorial
