/*
 * Builds the --help and --version texts from a program's description and answers either option
 * with an exit status. The argument scan picks one text builder, writes its result and stops, so a
 * caller that gets a status back has only to return it. The builders use the description's strings
 * as they stand and keep no state.
 */
#include "passlib/program_about.h"

#include <cstring>
#include <iostream>
#include <unistd.h>

namespace passlib {

const char suite_version[] = "1.0";

const char file_prompt_hint[] =
    "Type a file name and press Enter; Enter alone means this terminal: input typed here, ended with Ctrl-D, "
    "or output shown here.\n";

std::string release_text(const char* name, const char* version) {
    return std::string(name) + " Version " + version;
}

std::string help_text(const program_about& about) {
    std::string text;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    if (about.details.rfind("usage: ", 0) != 0) {
        // A usage may begin with the blank its "Options are:" line wants.
        const std::size_t first = about.usage.find_first_not_of(' ');
        text += "usage: " + about.name;
        if (first != std::string::npos) text += " " + about.usage.substr(first);
        text += "\n       " + about.name + " --help | --version\n";
    }
    text += about.details;
    text += about.summary;
    if (!about.documents.empty()) {
        text += "Read ";
        for (std::size_t i = 0; i < about.documents.size(); ++i) {
            // Three documents read "docs/a, docs/b and docs/c"; two have just the "and".
            if (i > 0) text += i + 1 == about.documents.size() ? " and " : ", ";
            text += "docs/" + about.documents[i];
        }
        text += " in the suite's source folder.\n";
    }
    return text;
}

std::string version_text(const program_about& about) {
    return about.release + "\nVOLM logic design suite " + suite_version + ", Linux build\n";
}

std::optional<int> answer_help_or_version(int argc, const char* const* argv, const program_about& about,
                                          std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        bool help = std::strcmp(argv[i], "--help") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0) continue;
        out << (help ? help_text(about) : version_text(about));
        // Flushed before the stream is tested, so a write that fails only when the buffer empties
        // still gives status 1.
        out.flush();
        return out ? 0 : 1;
    }
    return std::nullopt;
}

bool answers_from_terminal(const std::istream& answers) {
    return &answers == &std::cin && isatty(STDIN_FILENO) == 1;
}

}  // namespace passlib
