// The errors of the passes after PARSE that name a signal, a pin or a
// device of the design, and how the driver shows them at the design's
// source: one table of the passes' message forms (each taken from the
// pass's own catalogue), the reader that finds them in what a pass wrote on
// its error stream, and the report that writes each one as
// "file:line:column: error: <the pass's text>" with the source line, a
// caret and, where one helps, a note.
//
// RECAST's messages carry only their numbers and name nothing of the
// design, so none of them is in the table.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "parse/source_positions.h"

namespace volm {

// What a form names.
enum class named_by {
    signal,      // a pin or node by its name in the design
    pin_number,  // a pin by its number on the device the pass works on
    part,        // a part (the device loader's file name)
};

// Where in the source the driver shows it.
enum class shown_at {
    target,           // the equation of the signal (a combinational or registered one first)
    register_target,  // its registered equation first
    enable_target,    // its enable equation first
    declaration,      // the signal's declaration
    device,           // the declaration of the device of that part
};

enum class hint_kind {
    none,
    terms,            // the output's product terms on its part, and what to do
    registered_pins,  // the part's registered pins
    nearest_parts,    // the library's names nearest to the part's
};

struct error_form {
    const char* pass;  // the pass that writes it; nullptr for the device loader of every pass
    std::string text;  // the pass's printf form, "%d " in front where the pass counts
    named_by name;
    shown_at place;
    hint_kind hint;
};

const std::vector<error_form>& error_forms();

struct pass_error {
    const error_form* form = nullptr;
    std::string text;    // the pass's text from where the form begins: "9 too many terms for output 'P'"
    std::string name;    // the signal, the pin number or the part
    int count = 0;       // the number a counted form begins with
    std::string module;  // the pass's last "module NAME" line before it
    std::string device;  // and its last "_device NAME" line
};

// The errors of `pass` in `text` (what it wrote on its error stream), in
// the order written.
std::vector<pass_error> read_pass_errors(const std::string& pass, const std::string& text);

// Where PARSE stopped at a part it cannot load: the part and its place,
// from PARSE's own "file:line:column: error: cannot load device 'X': ..."
// lines.
struct unloadable_part {
    std::string part;
    parse::source_place at;
};
std::vector<unloadable_part> read_unloadable_parts(const std::string& text);

// The names of `candidates` nearest to `name` by edit distance (letters of
// either case alike), nearest first, at most `limit`; none farther than
// about a third of the name.
std::vector<std::string> nearest_names(const std::string& name, const std::vector<std::string>& candidates,
                                       std::size_t limit = 4);

// What the report knows of the run.
struct error_context {
    const parse::source_positions* positions = nullptr;
    std::string shown;                          // the design as the user sees it (the file in every line)
    std::string source;                         // the file to read the source lines from
    std::map<std::string, std::string> parts;   // device -> part, as the design gives it
    std::optional<int> reduction;               // REDUCE's choice, none when the design's flag chose
    std::set<std::string> unproven;             // exact mode: outputs whose minimum REDUCE did not prove
    std::string out_dir;                        // where the passes run: their device search starts there
};

// The outputs REDUCE's exact mode names as not proven minimum ("Note: NAME
// has more than ..." or "Note: NAME: the search ... stopped at its limit").
std::set<std::string> read_unproven_outputs(const std::string& messages);

// Writes every placed error of `errors` with its source line, caret and
// note; returns how many it placed.
int report_pass_errors(const error_context& context, const std::vector<pass_error>& errors, std::ostream& out);

// The note for each part PARSE could not load: the library's nearest names.
void report_unloadable_parts(const error_context& context, const std::vector<unloadable_part>& parts,
                             std::ostream& out);

}  // namespace volm
