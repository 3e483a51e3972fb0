/*
 * Turns the message text of the passes into errors placed in the design's source, each with its
 * source line, a caret and sometimes a note of advice. read_pass_errors matches every line against
 * the table of error_forms and makes records; report_pass_errors looks the name in each record up
 * in the parser's positions, and the record's form decides which note is built. The notes on terms
 * and registers load the device description, and the notes on near names search the device
 * folders, both relative to the context's out_dir. Parts the parser could not load take a shorter
 * path, from read_unloadable_parts to report_unloadable_parts, which adds notes only.
 */
#include "volm/pass_errors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "arraygen/messages.h"
#include "parse/messages.h"
#include "parse/source_text.h"
#include "passlib/device_file.h"
#include "reduce/messages.h"
#include "volm/driver.h"

namespace volm {

namespace fs = std::filesystem;

namespace {

std::string arraygen_form(int number) { return arraygen::text_of(number); }
// The count stands in front of the message on the pass's line, so the form gets a "%d " of its
// own. read_pass_errors knows a counted form by exactly this prefix.
std::string arraygen_counted(int number) { return std::string("%d ") + arraygen::text_of(number); }
std::string reduce_form(int number) { return reduce::logical_error_text(number); }

// The driver's own texts of this report.
enum class text_id {
    terms,
    terms_unknown,
    minimise,
    minimised,
    minimised_exact,
    minimised_unproven,
    flag_chose,
    registered_pins,
    no_registered_pins,
    nearest_parts,
    no_near_parts,
};

// The conversions of each text must agree in order and type with the arguments its caller passes:
// terms takes the name, the pin number, the terms there are, the part and the terms needed. Texts
// that begin with "; " are tails which terms_note joins to its first sentence. All of them but
// minimised_exact are joined without going through format, so they must hold no conversions.
const struct {
    text_id id;
    const char* text;
} texts[] = {
    {text_id::terms, "output '%s' (pin %d) has %d product terms on the %s; its equation needs %d"},
    {text_id::terms_unknown, "output '%s' has fewer product terms on the %s than its equation needs"},
    {text_id::minimise, "; minimise it with PRESTO (-r 2) or choose a part with more terms for it"},
    {text_id::minimised, "; it is minimised with PRESTO already: choose a part with more terms for it, or write it "
                         "with fewer"},
    {text_id::minimised_exact, "; it is minimised exactly, so %d is the fewest terms it can have: choose a part "
                               "with more terms for it"},
    {text_id::minimised_unproven, "; the exact minimiser could not prove its minimum (REDUCE's note): choose a part "
                                  "with more terms for it"},
    {text_id::flag_chose, "; the design's flag chooses its reduction: -r 2 minimises it with PRESTO, or choose a "
                          "part with more terms for it"},
    {text_id::registered_pins, "the registered pins of the %s are %s"},
    {text_id::no_registered_pins, "the %s has no registered pins; ':=' needs a part with registers"},
    {text_id::nearest_parts, "the library has no part '%s'; the nearest names are %s"},
    {text_id::no_near_parts, "the library has no part '%s', nor one of a near name"},
};

const char* text_of(text_id id) {
    for (const auto& t : texts)
        if (t.id == id) return t.text;
    // An id without a row in the table gives an empty text, and with it an empty note.
    return "";
}

// The arguments go through C varargs unchecked, so a string must be passed as c_str(), not as a
// std::string.
template <class... A>
std::string format(text_id id, A... args) {
    const char* f = text_of(id);
    // The first call only measures and the second writes. The size given there is one more than
    // the string's, for the terminating zero that snprintf always writes. A failed or empty
    // measurement gives an empty string.
    int n = std::snprintf(nullptr, 0, f, args...);
    std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::snprintf(s.data(), s.size() + 1, f, args...);
    return s;
}

// Used on message lines and on forms alike, so that a carriage return or a blank at the end of
// either does not spoil the comparison at the line's end.
std::string trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = s.find_first_not_of(" \t\n\r");
    return start == std::string::npos ? std::string() : s.substr(start);
}

std::string upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A printf form cut at its conversions: the literal pieces around them.
// "%d too many terms for output '%s'" -> "", " too many terms for output '", "'".
std::vector<std::string> pieces_of(const std::string& form) {
    // The list starts with one empty piece and each conversion opens another, so there is always
    // one piece more than there are conversions. match_form relies on this when it sizes its
    // values.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size()) {
            // Skips a width or an "l" between the percent sign and the letter, so "%ld" and "%3d"
            // are cut like "%d". A percent sign that leads to none of s, d or c stays in the
            // literal text.
            std::size_t j = i + 1;
            while (j < form.size() && (form[j] == 'l' || std::isdigit(static_cast<unsigned char>(form[j])))) ++j;
            if (j < form.size() && std::strchr("sdc", form[j])) {
                pieces.emplace_back();
                i = j;
                continue;
            }
        }
        pieces.back() += form[i];
    }
    return pieces;
}

// Matches `line` against a form that ends it. Conversions are matched from
// the end: one up to the literal before it, or, where no literal stands
// before it, the word before. Returns where the form begins and the
// conversions' texts, or nothing.
std::optional<std::pair<std::size_t, std::vector<std::string>>> match_form(const std::string& line,
                                                                           const std::string& form) {
    // With "%d too many terms for output '%s'" and the line "? 3 too many terms for output 'Q1'",
    // the final quote matches first, then the middle literal is found and gives Q1, then the word
    // before it gives 3. The result is position 2, so the "? " in front is left out of the error's
    // text.
    std::vector<std::string> pieces = pieces_of(trimmed(form));
    const std::string& last = pieces.back();
    // The form must reach the very end of the line. A form that ends in a conversion has an empty
    // last piece and passes this test on any line, so its earlier literals decide.
    if (line.size() < last.size() || line.compare(line.size() - last.size(), last.size(), last) != 0) return {};
    std::size_t at = line.size() - last.size();  // the end of the conversion before `last`
    std::vector<std::string> values(pieces.size() - 1);
    // Conversion i stands between pieces i and i + 1.
    for (std::size_t i = pieces.size() - 1; i-- > 0;) {
        const std::string& before = pieces[i];
        if (!before.empty()) {
            if (at < before.size()) return {};
            // The search starts at the last place where the literal still fits before `at`, so it
            // takes the occurrence nearest the end and can never overlap text that is already
            // matched.
            std::size_t found = line.rfind(before, at - before.size());
            if (found == std::string::npos) return {};
            values[i] = line.substr(found + before.size(), at - found - before.size());
            at = found;
        } else if (i == 0) {
            // Only the first conversion can reach back without a literal to stop it; it takes the
            // word up to the preceding blank, and that word's start becomes the start of the
            // error's text.
            std::size_t start = at;
            while (start > 0 && !std::isspace(static_cast<unsigned char>(line[start - 1]))) --start;
            values[i] = line.substr(start, at - start);
            at = start;
        }
        // Two conversions in a row: the later one stays empty, the earlier takes both.
    }
    return std::make_pair(at, values);
}

std::string first_value(const std::vector<std::string>& values, std::size_t index) {
    return index < values.size() ? values[index] : std::string();
}

}  // namespace

const std::vector<error_form>& error_forms() {
    using arraygen::msg;
    // Built on the first call and not changed afterwards. The records of read_pass_errors keep
    // pointers into this vector, so it must stay constant for the life of the program.
    static const std::vector<error_form> forms = [] {
        const named_by sig = named_by::signal;
        // The place decides what report_pass_errors points at: the three target kinds look for an
        // equation first and fall back on the declaration, while decl goes to the declaration at
        // once.
        const shown_at eq = shown_at::target, reg = shown_at::register_target, en = shown_at::enable_target,
                       decl = shown_at::declaration;
        const hint_kind none = hint_kind::none;
        std::vector<error_form> f = {
            {"REDUCE", reduce_form(reduce::invalid_output), sig, eq, none},
            {"REDUCE", reduce_form(reduce::no_enable), sig, en, none},
            {"REDUCE", reduce_form(reduce::enable_is_pin), sig, en, none},
            {"REDUCE", reduce_form(reduce::not_sum_of_products), sig, eq, none},

            {"ARRAYGEN", arraygen_form(msg::m_not_output), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_cant_enable), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_cant_invert), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_not_registered), sig, reg, hint_kind::registered_pins},
            {"ARRAYGEN", arraygen_form(msg::m_is_registered), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_illegal_operator), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_needs_reduction), sig, eq, none},
            {"ARRAYGEN", arraygen_counted(msg::m_enable_terms), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_not_sop), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_illegal_constant), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_not_input), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_no_feedback), sig, decl, none},
            {"ARRAYGEN", arraygen_counted(msg::m_fpla_terms), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_illegal_element), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_no_xor), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_programmed), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_latch_but_register), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_single_fuse_constant), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_single_fuse_illegal), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_no_inverted_input), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_no_positive_input), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_register_but_latch), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_prom_not_input), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_used_twice), sig, eq, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_pin), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_number), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_negative), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_form), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_group), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_register_group), sig, reg, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_not_allowed), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_right_pin), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_not_enable_pin), sig, decl, none},
            {"ARRAYGEN", arraygen_counted(msg::m_too_many_terms), sig, eq, hint_kind::terms},
            {"ARRAYGEN", arraygen_form(msg::m_feed_or), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_feed_reg), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_feed_pin), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_register_type), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_enable_polarity), sig, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_mode1_enable), sig, en, none},
            {"ARRAYGEN", arraygen_form(msg::m_mode0_clock), named_by::pin_number, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_mode1_set), named_by::pin_number, decl, none},
            {"ARRAYGEN", arraygen_form(msg::m_mode0_set), named_by::pin_number, decl, none},
        };
        // The device loader of every pass; its forms differ only in the
        // family's prefix ("Fatal error: ", "? Fatal error: "), which the
        // driver's line does not repeat.
        const std::string loader = passlib::settings_for(passlib::device_form::full).cant_open;
        // The length of "error: " is 7, so the form starts right after it. If the loader's text
        // lacks it, the whole text serves as the form.
        const std::size_t family_end = loader.find("error: ");
        // The null pass name lets this form match the output of any pass. It stands last, so the
        // forms of a particular pass are tried before it.
        f.push_back({nullptr, family_end == std::string::npos ? loader : loader.substr(family_end + 7),
                     named_by::part, shown_at::device, hint_kind::nearest_parts});
        return f;
    }();
    return forms;
}

// Gives at most one record for each line, in the order of the lines. Lines that fit no form are
// dropped without notice.
std::vector<pass_error> read_pass_errors(const std::string& pass, const std::string& text) {
    std::vector<pass_error> found;
    std::istringstream in(text);
    std::string line, module, device;
    while (std::getline(in, line)) {
        line = trimmed(line);
        // Module and device are remembered from the heading lines and given to every error that
        // follows, until the next such heading. An error before the first heading carries empty
        // names, which the later lookups accept.
        if (line.rfind("module ", 0) == 0) module = line.substr(7);
        if (line.rfind("_device ", 0) == 0) device = line.substr(8);
        // The first form that fits wins, so the order of the table matters where two forms could
        // match one line. A form that fits but yields a bad count or an empty name is passed over,
        // and the next one is tried.
        for (const error_form& form : error_forms()) {
            if (form.pass && pass != form.pass) continue;
            auto m = match_form(line, form.text);
            if (!m) continue;
            pass_error e{&form, line.substr(m->first), {}, 0, module, device};
            const std::vector<std::string>& values = m->second;
            const bool counted = form.text.rfind("%d ", 0) == 0;
            if (counted) {
                const std::string number = first_value(values, 0);
                // The word before the literal may be anything, so it must be all digits before it
                // is taken as a count.
                if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
                e.count = std::atoi(number.c_str());
            }
            // In a counted form the first value is the number, so the name is the second one.
            e.name = first_value(values, counted ? 1 : 0);
            if (form.name == named_by::part) {
                // The loader names the file it looked for: "p16l9.dev", "dir/p16l9.dev".
                e.name = fs::path(e.name).filename().string();
                // The length test leaves a file called just ".dev" as it is, so the name cannot
                // become empty here.
                if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".dev") == 0)
                    e.name.erase(e.name.size() - 4);
            }
            if (e.name.empty()) continue;
            found.push_back(std::move(e));
            break;
        }
    }
    return found;
}

std::vector<unloadable_part> read_unloadable_parts(const std::string& text) {
    std::vector<unloadable_part> found;
    // The parser's own message text is filled with "%s" in both places to get a form back. The
    // search thus follows the wording in its message table.
    const std::string form = std::string(": error: ") + parse::message_text(parse::m_device_load_failed, {"%s", "%s"});
    const std::vector<std::string> pieces = pieces_of(form);  // ": error: cannot load device '", "': ", ""
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t at = line.find(pieces[0]);
        if (at == std::string::npos) continue;
        std::size_t name_start = at + pieces[0].size();
        std::size_t name_end = line.find(pieces[1], name_start);
        if (name_end == std::string::npos) continue;
        // "file:line:column" before the error: the last two numbers.
        std::string head = line.substr(0, at);
        std::size_t c2 = head.rfind(':');
        std::size_t c1 = c2 == std::string::npos || c2 == 0 ? std::string::npos : head.rfind(':', c2 - 1);
        if (c1 == std::string::npos) continue;
        unloadable_part p;
        p.part = line.substr(name_start, name_end - name_start);
        p.at.line = std::atoi(head.substr(c1 + 1, c2 - c1 - 1).c_str());
        p.at.column = std::atoi(head.substr(c2 + 1).c_str());
        // atoi gives 0 for text that is no number, so a head that does not end in a real line
        // number is dropped here.
        if (p.at.line > 0) found.push_back(p);
    }
    return found;
}

// Compares without regard to case and returns the names in upper case, the nearest first and equal
// distances in alphabetical order. The list may be empty and is never longer than `limit`.
std::vector<std::string> nearest_names(const std::string& name, const std::vector<std::string>& candidates,
                                       std::size_t limit) {
    const std::string a = upper(name);
    auto distance = [&](const std::string& b) {
        // The edit distance, counting inserted, removed and changed letters, kept in a single row.
        // row[j] is the cost of turning the letters of `a` read so far into the first j letters of
        // `b`.
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            // Holds the previous row's value at j - 1, which the single row has already
            // overwritten by the time it is needed.
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                std::size_t up = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = up;
            }
        }
        return row[b.size()];
    };
    // About a third of the name may differ: 2 edits for a name of five letters, 3 for one of
    // eight. So P16L9 finds P16L8 at distance 1 and P16R8 at distance 2. The minimum of 1 matters
    // only for an empty name.
    const std::size_t farthest = std::max<std::size_t>(1, (a.size() + 2) / 3);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    std::set<std::string> seen;
    for (const std::string& c : candidates) {
        std::string u = upper(c);
        // The same part may be listed in several folders or in different case; it is ranked once.
        if (!seen.insert(u).second) continue;
        std::size_t d = distance(u);
        if (d <= farthest) ranked.emplace_back(d, u);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> names;
    for (const auto& r : ranked) {
        if (names.size() == limit) break;
        names.push_back(r.second);
    }
    return names;
}

namespace {

// Runs `f` in `dir` and comes back: the device search of the passes names
// folders relative to the folder they run in.
template <class F>
void in_folder(const std::string& dir, F f) {
    std::error_code ec;
    fs::path back = fs::current_path(ec);
    fs::current_path(dir, ec);
    // If the folder cannot be entered, `f` does not run at all, and the caller must cope with its
    // result staying unset. The current folder belongs to the whole process, so no other thread
    // may depend on relative paths meanwhile.
    if (ec) return;
    f();
    fs::current_path(back, ec);
}

// Returns null when the folder cannot be entered or the load fails. The exception is caught inside
// the callback, because in_folder would not change back to the old folder if it passed through.
std::unique_ptr<passlib::device_description> load_part(const error_context& c, const std::string& part) {
    std::unique_ptr<passlib::device_description> device;
    in_folder(c.out_dir, [&] {
        try {
            device = passlib::load_device(part);
        } catch (const std::exception&) {
        }
    });
    return device;
}

// Every part name the passes' device search can find: the libraries' index
// names and the single descriptions in the folders of the search.
std::vector<std::string> searchable_parts(const error_context& c) {
    // The run folder comes first, then the entries of VOLMDEV, split at ";" or ":". Empty entries,
    // as between two separators, are skipped below.
    std::vector<std::string> folders{"."};
    if (const char* list = std::getenv("VOLMDEV")) {
        std::string text = list;
        std::size_t start = 0;
        for (;;) {
            std::size_t end = text.find_first_of(";:", start);
            folders.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    std::vector<std::string> names;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        // Relative folders are joined to out_dir here, since this search does not change the
        // current folder as load_part does.
        fs::path dir = fs::path(folder).is_absolute() ? fs::path(folder) : fs::path(c.out_dir) / folder;
        std::ifstream lib(dir / passlib::device_library_name, std::ios::binary);
        if (lib) {
            std::vector<std::string> listed = passlib::library_part_names(lib);
            names.insert(names.end(), listed.begin(), listed.end());
        }
        std::error_code ec;
        // The error-code forms let a missing or unreadable folder simply add no names. The library
        // file is left out because its stem is not a part name.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (passlib::lower_case(it->path().extension().string()) == ".dev" &&
                it->path().filename() != passlib::device_library_name)
                names.push_back(it->path().stem().string());
    }
    return names;
}

// An empty result means that no note is to be written, as both callers understand it.
std::string nearest_parts_note(const error_context& c, const std::string& part) {
    const std::vector<std::string> all = searchable_parts(c);
    for (const std::string& n : all)
        if (upper(n) == upper(part)) return {};  // the part is there: it failed for another reason
    std::vector<std::string> near = nearest_names(part, all);
    if (near.empty()) return format(text_id::no_near_parts, part.c_str());
    std::string list;
    for (const std::string& n : near) list += (list.empty() ? "" : ", ") + n;
    return format(text_id::nearest_parts, part.c_str(), list.c_str());
}

// Needs c.positions to be set, which report_pass_errors checks before anything here is reached.
// The pointer leads into those positions and lives as long as they do.
const parse::module_positions* module_of(const error_context& c, const std::string& name) {
    for (const parse::module_positions& m : c.positions->modules)
        if (m.name == name) return &m;
    return nullptr;
}

// The module's positions first, then every module's.
std::vector<const parse::module_positions*> modules_for(const error_context& c, const pass_error& e) {
    // The other modules stay in the list as a fallback, for errors without a module name or with a
    // name that is declared elsewhere. The module at the front is not listed twice.
    std::vector<const parse::module_positions*> list;
    if (const parse::module_positions* m = module_of(c, e.module)) list.push_back(m);
    for (const parse::module_positions& m : c.positions->modules)
        if (&m != (list.empty() ? nullptr : list.front())) list.push_back(&m);
    return list;
}

// What e.name holds depends on the form: a pin number, a part name or a signal. Part names are
// compared without regard to case, signal names exactly. A pin number counts only on the device of
// the error's heading, or on any device if there was no heading.
const parse::declared_symbol* declaration_of(const error_context& c, const pass_error& e) {
    for (const parse::module_positions* m : modules_for(c, e)) {
        for (const parse::declared_symbol& s : m->symbols) {
            if (e.form->name == named_by::pin_number) {
                if (s.kind == "pin" && (e.device.empty() || s.device == e.device) && std::to_string(s.number) == e.name)
                    return &s;
            } else if (e.form->name == named_by::part) {
                if (s.kind == "device" && upper(s.part) == upper(e.name)) return &s;
            } else if ((s.kind == "pin" || s.kind == "node") && s.name == e.name) {
                return &s;
            }
        }
    }
    return nullptr;
}

// In each module the first round wants an equation of the right kind and the second takes any
// equation for that name. An equation of another kind in the error's own module therefore comes
// before a fitting one in another module.
const parse::equation_target* target_of(const error_context& c, const pass_error& e) {
    auto wanted = [&](const std::string& kind) {
        switch (e.form->place) {
        case shown_at::register_target: return kind == "reg";
        case shown_at::enable_target: return kind == "enable";
        default: return kind != "enable";
        }
    };
    for (const parse::module_positions* m : modules_for(c, e))
        for (int pass = 0; pass < 2; ++pass)
            for (const parse::equation_target& t : m->targets)
                if (t.name == e.name && (pass == 1 || wanted(t.kind))) return &t;
    return nullptr;
}

std::string terms_note(const error_context& c, const pass_error& e, const parse::declared_symbol* pin) {
    // The part is empty when the signal has no declaration or its device is not in c.parts; then
    // there is no note.
    std::string part = pin ? c.parts.count(pin->device) ? c.parts.at(pin->device) : "" : "";
    if (part.empty()) return {};
    std::string note;
    if (auto device = load_part(c, part); device && pin->number >= 1 && pin->number <= static_cast<int>(device->pins.size())) {
        // The pass reports how many terms are over, not how many are needed. With 8 terms on the
        // pin and a count of 3, the equation needs 8 + 3 = 11.
        int has = device->pin(pin->number).output_path.term_group.available_terms();
        note = format(text_id::terms, e.name.c_str(), pin->number, has, part.c_str(), has + e.count);
        // Minimised exactly, the count REDUCE passed on is the proven minimum.
        if (c.reduction == exact_reduction)
            return note + (c.unproven.count(e.name) ? text_of(text_id::minimised_unproven)
                                                    : format(text_id::minimised_exact, has + e.count));
    } else {
        note = format(text_id::terms_unknown, e.name.c_str(), part.c_str());
    }
    // Without a reduction level the choice was left to the design, so the advice cannot say
    // whether the terms are minimised already.
    if (!c.reduction) return note + text_of(text_id::flag_chose);
    return note + text_of(*c.reduction >= 2 ? text_id::minimised : text_id::minimise);
}

std::string registered_pins_note(const error_context& c, const parse::declared_symbol* pin) {
    std::string part = pin ? c.parts.count(pin->device) ? c.parts.at(pin->device) : "" : "";
    // `pin` may be null here; the part is then empty and the function returns before it reads
    // pin->device further down.
    auto device = part.empty() ? nullptr : load_part(c, part);
    if (!device) return {};
    std::string list;
    for (int n = 1; n <= device->pin_count; ++n) {
        const passlib::pin_description& p = device->pin(n);
        // Pins without an output path or without storage on it cannot take a registered equation.
        if (!p.has_output || p.output_path.storage.storage_kind == passlib::storage_kind::none) continue;
        std::string item = std::to_string(n);
        // Adds the design's names for the pin, from every module that declares this device name,
        // so that an entry reads "14 (Q0)". A pin without a suffix has no name in the design.
        for (const parse::module_positions& m : c.positions->modules)
            for (const parse::declared_symbol& s : m.symbols)
                if (s.kind == "pin" && s.device == pin->device && s.number == n) item += " (" + s.name + ")";
        list += (list.empty() ? "" : ", ") + item;
    }
    if (list.empty()) return format(text_id::no_registered_pins, part.c_str());
    return format(text_id::registered_pins, part.c_str(), list.c_str());
}

// "file:line:column: KIND: text", then the source line and a caret under
// the column, as PARSE shows its own errors.
class source_report {
public:
    // Keeps references to the context and the stream, so both must outlive the report. A source
    // that cannot be opened is treated as empty text.
    source_report(const error_context& c, std::ostream& out) : c_(c), out_(out) {
        std::ifstream in(c.source, std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text_ = std::make_unique<parse::source_text>(c.shown, raw);
    }

    void error(parse::source_place at, const std::string& text) {
        out_ << c_.shown << ":" << at.line << ":" << at.column << ": error: " << text << "\n";
        std::string_view line = text_->line_text(at.line);
        out_ << line << "\n";
        std::string caret;
        // Columns count from 1, so column 5 gets four fill characters. Tabs are copied as tabs to
        // keep the caret under its column at any tab width, and the filling stops at the end of
        // the line.
        for (int i = 0; i + 1 < at.column && static_cast<std::size_t>(i) < line.size(); ++i)
            caret += line[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
        out_ << caret << "^\n";
    }

    void note(parse::source_place at, const std::string& text) {
        if (!text.empty()) out_ << c_.shown << ":" << at.line << ":" << at.column << ": note: " << text << "\n";
    }

private:
    const error_context& c_;
    std::ostream& out_;
    std::unique_ptr<parse::source_text> text_;
};

}  // namespace

// Takes the word after "Note: ", up to a blank or a colon, as the output's name: "Note: Q1: not
// proven minimum" gives Q1.
std::set<std::string> read_unproven_outputs(const std::string& messages) {
    std::set<std::string> names;
    std::istringstream lines(messages);
    const std::string note = "Note: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(note, 0) != 0 || line.find("not proven minimum") == std::string::npos) continue;
        std::size_t end = line.find_first_of(" :", note.size());
        names.insert(line.substr(note.size(), end - note.size()));
    }
    return names;
}

// Returns how many errors were given a place in the source, not how many were passed in. Without
// positions it writes nothing and returns 0.
int report_pass_errors(const error_context& c, const std::vector<pass_error>& errors, std::ostream& out) {
    if (!c.positions || errors.empty()) return 0;
    source_report report(c, out);
    int placed = 0;
    for (const pass_error& e : errors) {
        const parse::declared_symbol* declared = declaration_of(c, e);
        const parse::equation_target* target = nullptr;
        if (e.form->place == shown_at::target || e.form->place == shown_at::register_target ||
            e.form->place == shown_at::enable_target)
            target = target_of(c, e);
        parse::source_place at;
        // The equation is the better place when there is one, but the notes still receive the
        // declaration, since the pin number and device stand only there.
        if (target) at = target->at;
        else if (declared) at = declared->at;
        else continue;  // nothing of the design by that name: the pass's own line says it all
        // One blank line sets the report off from the output before it, and only if there is
        // something to report.
        if (placed++ == 0) out << "\n";
        report.error(at, e.text);
        switch (e.form->hint) {
        case hint_kind::terms: report.note(at, terms_note(c, e, declared)); break;
        case hint_kind::registered_pins: report.note(at, registered_pins_note(c, declared)); break;
        case hint_kind::nearest_parts: report.note(at, nearest_parts_note(c, e.name)); break;
        case hint_kind::none: break;
        }
    }
    return placed;
}

// Writes notes without an error line or caret. It needs only `shown` and `out_dir` from the
// context, so it also works when there are no positions.
void report_unloadable_parts(const error_context& c, const std::vector<unloadable_part>& parts, std::ostream& out) {
    for (const unloadable_part& p : parts) {
        std::string note = nearest_parts_note(c, p.part);
        if (!note.empty()) out << c.shown << ":" << p.at.line << ":" << p.at.column << ": note: " << note << "\n";
    }
}

}  // namespace volm
