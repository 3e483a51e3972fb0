// devlib: builds the device library volmlib.dev from single description
// files, and checks descriptions with every reader form of the passes.
//
//   devlib -o LIBRARY [-a ALIASES] FILE...   build the library
//   devlib --check FILE...                   check descriptions
//
// A library is: the decimal byte offset of the index (ten digits) on the
// first line, the descriptions byte for byte as in their files, then the
// index: the entry count, and per name "name.dev offset". The name of an
// entry is the file's name without ".dev", lower case; an aliases file adds
// further names for the same entry, one line per part: "part alias...".
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "devices/device_check.h"
#include "passlib/device_file.h"
#include "passlib/pass_framework.h"
#include "passlib/program_about.h"

namespace {

const char usage[] =
    "usage: devlib -o LIBRARY [-a ALIASES] FILE...\n"
    "       devlib --check FILE...\n"
    "       devlib --list FILE...        markdown table of the parts\n";

// Gives the library name of a file: "parts/P16L8.DEV" becomes "p16l8". Without a slash, npos + 1
// wraps to 0 and the whole path is used. A file called just ".dev" keeps that name, as the
// extension is cut only from something longer.
std::string base_name(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && passlib::lower_case(name.substr(name.size() - 4)) == ".dev") name.resize(name.size() - 4);
    return passlib::lower_case(name);
}

bool read_file(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as they are, which the offsets in the index depend on. An empty
    // file is still a success, with empty text.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Goes on after a fault so that one run reports the problems of all files. The total counts
// problems, not files; the result is the exit status.
int check(const std::vector<std::string>& files) {
    int bad = 0;
    for (const auto& file : files) {
        std::string text;
        if (!read_file(file, text)) {
            std::cerr << file << ": cannot read\n";
            ++bad;
            continue;
        }
        for (const auto& problem : devices::check_description(text, base_name(file))) {
            std::cerr << file << ":" << problem.line << ": " << problem.text << "\n";
            ++bad;
        }
    }
    if (bad) std::cerr << bad << " problem(s)\n";
    return bad ? 1 : 0;
}

// One table row per part: what a designer needs to choose it.
int list(const std::vector<std::string>& files) {
    using namespace passlib;
    std::cout << "| part | kind | pins | fuses | outputs: terms | registered | enable | polarity |\n"
                 "|---|---|---|---|---|---|---|---|\n";
    int bad = 0;
    for (const auto& file : files) {
        std::string text;
        if (!read_file(file, text)) {
            std::cerr << file << ": cannot read\n";
            ++bad;
            continue;
        }
        std::istringstream in(text);
        std::unique_ptr<device_description> d;
        try {
            d = read_device(in);
        } catch (const pass_error& e) {
            std::cerr << file << ": " << e.text();
            ++bad;
            continue;
        }
        std::string outs, regs, enables, polarity;
        // Sets list each kind once and in sorted order, however many outputs share it: outputs
        // enabled by pin 11 and by terms give "pin 11, term".
        std::set<std::string> enable_kinds, polarity_kinds;
        for (int n = 1; n <= d->pin_count; ++n) {
            const pin_description& p = d->pin(n);
            if (!p.has_output) continue;
            const output_path& o = p.output_path;
            // Writes pin:terms, so 8 terms on pin 19 and 7 on pin 18 give "18:7 19:8". An
            // exclusive-or of two sums shows both counts, as in "20:2^2".
            outs += (outs.empty() ? "" : " ") + std::to_string(n) + ":" +
                    (o.term_group.kind == term_group_kind::xor_sums
                         ? std::to_string(o.term_group.term_count) + "^" + std::to_string(o.term_group.second_term_count)
                         : std::to_string(o.term_group.available_terms()));
            if (o.storage.storage_kind == storage_kind::registered) regs += (regs.empty() ? "" : " ") + std::to_string(n);
            if (o.storage.storage_kind == storage_kind::fuse_register) regs += (regs.empty() ? "" : " ") + std::to_string(n) + "(fuse)";
            switch (o.enable.kind) {
            case enable_kind::always: enable_kinds.insert("always"); break;
            case enable_kind::pin: enable_kinds.insert("pin " + std::to_string(o.enable.value)); break;
            default: enable_kinds.insert("term"); break;
            }
            switch (o.inversion.kind) {
            case inversion_kind::none: polarity_kinds.insert("high"); break;
            case inversion_kind::inverted: polarity_kinds.insert("low"); break;
            default: polarity_kinds.insert("fuse"); break;
            }
        }
        for (const auto& e : enable_kinds) enables += (enables.empty() ? "" : ", ") + e;
        for (const auto& e : polarity_kinds) polarity += (polarity.empty() ? "" : ", ") + e;
        const char* kind = d->kind == 'F' ? "FPLA" : d->kind == 'R' ? "PROM" : "PAL";
        // For a PROM the size of its first array replaces the terms per output, and the enable and
        // polarity columns get a dash.
        if (d->kind == 'R') {
            outs = std::to_string(d->arrays[0].rows) + " x " + std::to_string(d->arrays[0].row_length);
            enables = polarity = "-";
        }
        std::cout << "| " << d->part_name << " | " << kind << " | " << d->pin_count << " | " << d->fuse_count << " | "
                  << outs << " | " << (regs.empty() ? "-" : regs) << " | " << enables << " | " << polarity << " |\n";
    }
    // Buffered output can fail as late as the flush, so the stream is tested only after it. A
    // failure here gives status 1 even when all files were good.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "devlib: cannot write the list\n";
        return 1;
    }
    return bad ? 1 : 0;
}

// Works in three stages: read the aliases, check and collect the descriptions, then write. Faults
// are counted through the first two so that they are reported together, and one is enough to leave
// the library untouched.
int build(const std::string& output, const std::string& alias_file, const std::vector<std::string>& files) {
    std::map<std::string, std::vector<std::string>> aliases;
    if (!alias_file.empty()) {
        std::string text;
        if (!read_file(alias_file, text)) {
            std::cerr << alias_file << ": cannot read\n";
            return 1;
        }
        std::istringstream in(text);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            // Everything from '#' on is dropped; a line left without words is skipped.
            if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
            std::istringstream words(line);
            std::string part, alias;
            if (!(words >> part)) continue;
            // Lower case, so that it matches what base_name returns for the file.
            part = passlib::lower_case(part);
            while (words >> alias) aliases[part].push_back(passlib::lower_case(alias));
        }
    }

    std::string body;
    std::vector<std::pair<std::string, std::size_t>> index;
    std::set<std::string> names;
    int bad = 0;
    // Offsets count from the start of the library, so the first description lies at 11, not 0.
    // This must agree with the length of the line that head is formatted to below.
    const std::size_t header = 11;  // ten digits and a line end
    auto add_name = [&](const std::string& name, std::size_t offset, const std::string& file) {
        // The 4 added is the ".dev" that the index puts after each name.
        if (name.size() + 4 > static_cast<std::size_t>(passlib::device_part_name_limit) - 12) {
            std::cerr << file << ": name '" << name << "' is too long for the index\n";
            ++bad;
        } else if (!names.insert(name).second) {
            std::cerr << file << ": name '" << name << "' is listed twice\n";
            ++bad;
        } else {
            index.emplace_back(name, offset);
        }
    };
    for (const auto& file : files) {
        std::string text;
        if (!read_file(file, text)) {
            std::cerr << file << ": cannot read\n";
            ++bad;
            continue;
        }
        const std::string name = base_name(file);
        auto problems = devices::check_description(text, name);
        for (const auto& problem : problems) std::cerr << file << ":" << problem.line << ": " << problem.text << "\n";
        if (!problems.empty()) {
            ++bad;
            continue;
        }
        // Makes sure that what follows, the next description or the index, starts on a line of its
        // own.
        if (text.empty() || text.back() != '\n') text.push_back('\n');
        // Must be taken before the text is appended: it is where this description begins. Its
        // aliases get the same offset, so the text is stored once.
        const std::size_t offset = header + body.size();
        add_name(name, offset, file);
        for (const auto& alias : aliases[name]) add_name(alias, offset, file);
        // Takes out the aliases that have been used, along with the empty entry that aliases[name]
        // creates for a part without any. What remains after the loop belongs to parts that no
        // file supplied.
        aliases.erase(name);
        body += text;
    }
    for (const auto& [part, list] : aliases) {
        std::cerr << alias_file << ": aliases for '" << part << "', which is not among the files\n";
        ++bad;
    }
    if (bad) return 1;

    char head[32];
    // The index follows the body directly: a body of 500 bytes gives "0000000511".
    std::snprintf(head, sizeof head, "%010zu\n", header + body.size());
    std::string library = head + body;
    library += std::to_string(index.size()) + " entries\n";
    for (const auto& [name, offset] : index) library += name + ".dev " + std::to_string(offset) + "\n";

    // Only a regular file is replaced by renaming a new one over it (a run cut
    // short leaves the old library whole). A link is written through in
    // place, so it stays a link; a device, pipe or folder is refused.
    struct stat st {};
    // lstat looks at the link itself where stat would follow it. When nothing exists at this path
    // it fails, and the library is made by the rename below.
    if (lstat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        struct stat target {};
        // A link is accepted only when it leads to an existing regular file; one that leads
        // nowhere makes stat fail and is refused.
        if (!S_ISLNK(st.st_mode) || stat(output.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
            std::cerr << output << ": not a regular file; the library is written to regular files only\n";
            return 1;
        }
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << library;
        // Closing writes out what is still buffered, so the test has to come after it to notice a
        // full disk.
        out.close();
        if (!out) {
            std::cerr << output << ": cannot write\n";
            return 1;
        }
        return 0;
    }
    // In the same folder as the library, because rename cannot move a file to another file system.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << library;
        out.close();
        if (!out) {
            std::cerr << temporary << ": cannot write\n";
            // Leaves no partial file behind; the old library has not been touched yet.
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot replace\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

// Exit status 2 means a wrong command line; 0 and 1 come from the work itself. The --check and
// --list words count only as the first argument.
int main(int argc, char** argv) {
    const passlib::program_about about{
        "devlib", passlib::release_text("DEVLIB", passlib::suite_version), "",
        std::string(usage) + "       devlib --help | --version\n",
        "Builds the device library (volmlib.dev) from device descriptions, checks them or\n"
        "lists them.\n",
        {"devices.md"}};
    if (auto answered = passlib::answer_help_or_version(argc, argv, about, std::cout)) return *answered;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--check") {
        if (args.size() < 2) {
            std::cerr << usage;
            return 2;
        }
        return check({args.begin() + 1, args.end()});
    }
    if (!args.empty() && args[0] == "--list") return list({args.begin() + 1, args.end()});
    std::string output, alias_file;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An -o or -a with nothing after it falls to the next branch and gets the usage text. When
        // an option is repeated, the last value counts.
        if ((args[i] == "-o" || args[i] == "-a") && i + 1 < args.size()) {
            (args[i] == "-o" ? output : alias_file) = args[i + 1];
            ++i;
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::cerr << usage;
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (output.empty() || files.empty()) {
        std::cerr << usage;
        return 2;
    }
    return build(output, alias_file, files);
}
