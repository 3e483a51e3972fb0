/*
 * Builds the pieces of a VOLM source as strings. The functions share no state and write nothing;
 * the caller puts the pieces out in order, from the module line to the end line, and escapes text
 * before it goes into the title.
 */
#include "pal2volm/vlm_text.h"

#include "passlib/pass_framework.h"

namespace pal2volm {

std::string join(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += separator;
        text += items[i];
    }
    return text;
}

std::string module_line(const std::string& module_name) { return "\nmodule " + module_name + ";\t\tflag '-r0';\n\n"; }

std::string title_text(const std::string& text, const char* translator) {
    return "title\n'" + text + "\n-Translated by " + translator + "-';\n\n";
}

std::string quoted_text(const std::string& text) {
    std::string q;
    for (char c : text) {
        if (c == '\\' || c == '\'') q += '\\';
        q += c;
    }
    return q;
}

std::string ascii_text(const std::string& text) {
    std::string a;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            a += text[i];
            continue;
        }
        a += '?';
        // The lead byte tells how many bytes follow: C3 98 gives one "?". A stray byte that leads
        // no sequence gets a "?" of its own.
        std::size_t more = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 0;
        // The skip stops at the first byte that is no continuation, so a broken sequence such as
        // E2 41 becomes "?A" and the letter survives.
        for (; more > 0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xc0) == 0x80; --more) ++i;
    }
    return a;
}

std::string device_line(const char* part) { return passlib::format_text("P%s device 'P%s';\n", part, part); }

std::string declarations(const std::vector<pin_group>& groups) {
    std::string text = "\n\"declarations\n\n\tTRUE,FALSE = 1,0;\n\tH,L = 1,0;\n\tX,Z,C = .X.,.Z.,.C.;\n\n";
    for (const pin_group& g : groups) {
        // Without this test a group with no pins would leave a pin statement without names or
        // numbers.
        if (g.names.empty()) continue;
        std::vector<std::string> numbers;
        for (int p : g.pins) numbers.push_back(std::to_string(p));
        text += "\t" + join(g.names, ",") + "\n\t\tpin  " + join(numbers, ",") + ";\n\n";
    }
    return text;
}

std::string enable_line(const std::string& output, const std::vector<std::string>& condition) {
    std::string text = "\n\tenable " + output + " = ";
    // The words A, & and B for output Q give "enable Q = A & B  ;".
    for (const std::string& c : condition) text += c + " ";
    return text + " ;\n";
}

std::string end_line(const std::string& module_name) { return "\nend " + module_name + ";\n"; }

}  // namespace pal2volm
