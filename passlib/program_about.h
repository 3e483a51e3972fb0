// What every program of the suite says about itself when asked, and the
// line a prompting program shows before it asks on a terminal.
//
// --help and --version are answered before a program looks at any other
// argument, so asking never prompts, reads standard input or writes a file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace passlib {

// The release of the suite as a whole. Each program keeps its own release
// in its banner; programs without a banner of their own carry this one.
extern const char suite_version[];

// "<NAME> Version <version>": the release line of a banner.
std::string release_text(const char* name, const char* version);

struct program_about {
    std::string name;     // the command as typed: "recast"
    std::string release;  // the program's banner line: "RECAST Version 2.02a"
    std::string usage;    // the arguments after the name; empty for none
    // Lines after the usage line (options), each ending in a line end; or
    // the program's whole usage block, which then begins with "usage: ".
    std::string details;
    std::string summary;  // what the program does, whole lines
    std::vector<std::string> documents;  // names under docs/ in the suite's source folder
};

// The --help text: the usage, how to ask for help and version, the summary
// and the documents to read.
std::string help_text(const program_about& about);
// The --version text: the release line, then the suite's name and version.
std::string version_text(const program_about& about);

// When an argument is exactly --help or --version (the first one counts),
// writes its text to `out` and returns the exit status (0, or 1 when the
// text could not be written); otherwise returns nothing and the program
// goes on.
std::optional<int> answer_help_or_version(int argc, const char* const* argv, const program_about& about,
                                          std::ostream& out);

// Whether `answers` is the process's standard input and that is a terminal:
// only then is a user typing the answers, and the hint is worth a line.
bool answers_from_terminal(const std::istream& answers);

// Shown before the file-name questions of a pass: what Enter alone does
// there (the terminal, for input and output) and how to end typed input.
extern const char file_prompt_hint[];

}  // namespace passlib
