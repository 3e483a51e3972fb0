// The device description loader: the search along the directory list, the
// library index of volmlib.dev, the scanner and the record reader.
#include "passlib/device_file.h"
#include "passlib/device_layout.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

namespace passlib {

// Tried in a folder after the part's own NAME.dev, so a separate file takes precedence over the
// library beside it.
const char device_library_name[] = "volmlib.dev";

namespace {

// Longs that follow each set feature bit.
constexpr std::array<int, device_feature_bits> feature_longs = {
    2, 3, 3, 1, 4, 0, 2, 0, 0, 2, 0, 0, 0, 4, 3, 0,
    0, 4, 0, 3, 3, 0, 0, 4, 4, 4, 0, 0, 0, 4, 0, 0,
};

// The message texts of the three forms. Each family begins on a new line.
const device_settings full_settings = {
    "\nWarning: can't find device %s in library file, searching path...\n",
    "\nFatal error: can't open device file '%s%s'\n",
    "\nFatal error: device file name is too long (limit = %d characters)\n",
    "\nInternal error: DV0\n",
    "\nDevice file error: %02d\n",
    88, 120, false,
    "\nFatal error: device name '%s' is too long (limit = %d characters)\n",
    "\nFatal error: device file '%s' line %d: '%s': %s\n",
};

// Has the same limits and letters as full_settings and differs in wording. The values are
// positional, so they must keep the order of the fields in device_settings.
const device_settings vecgrade_settings = {
    "\n? Warning: can't find device '%s' in library file, searching path...\n",
    "\n? Fatal error: can't open device file '%s%s'\n",
    "\n? Fatal error: file name too long (limit is %d characters)\n",
    "\n? Internal error: DV0\n",
    "\n? Device file error: %02d\n",
    88, 120, false,
    "\n? Fatal error: device name '%s' too long (limit is %d characters)\n",
    "\n? Fatal error: device file '%s' line %d: '%s': %s\n",
};

// REDUCE's older reader: the same texts (its "can't open device file '%s'"
// with the name and ".dev" reads the same), lower limits, older letters.
const device_settings reduce_settings = {
    full_settings.warning_not_in_library,
    full_settings.cant_open,
    full_settings.too_long,
    full_settings.internal_close,
    full_settings.device_error,
    54, 64, true,
    full_settings.part_too_long,
    full_settings.layout_error,
};

std::string format_message(const std::string& format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring call uses up the argument list it is given, so it works on a copy and leaves
    // the original for the call that writes the text.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string result(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(result.data(), result.size() + 1, format.c_str(), args);
    va_end(args);
    return result;
}

// ------------------------------------------------------------ scanner

constexpr int end_of_text = -1;
constexpr int ctrl_z = 26;

// Delivers significant characters and numbers to record_reader, with one character of look-ahead
// in pushed_. It tracks the line as it reads, so that an error can be placed.
class scanner {
public:
    scanner(std::istream& in, const device_settings& s) : in_(in), s_(s) {}

    int line() const { return line_; }

    [[noreturn]] void fail(int number) {
        // Stored before raising because read_device fetches it from the scanner after catching the
        // exception.
        error_line_ = line_;
        raise(message_family::device_file, number, format_message(s_.device_error, number));
    }
    int error_line() const { return error_line_; }

    // Next significant character, or end_of_text. NUL, CR and DEL are
    // dropped, Ctrl-Z ends the text, other control characters are error 13.
    int raw() {
        // A pushed-back character comes first, even once the text has ended. It returns without
        // passing the line counter, which already counted it when it was first read.
        if (pushed_ != no_push) {
            int c = pushed_;
            pushed_ = no_push;
            return c;
        }
        if (ended_) return end_of_text;
        for (;;) {
            int c = in_.get();
            if (c == std::char_traits<char>::eof() || c == ctrl_z) {
                // Makes the end permanent: after a Ctrl-Z, later calls do not read on into the
                // bytes behind it.
                ended_ = true;
                return end_of_text;
            }
            if (is_ignored(c)) continue;
            if (is_illegal(c)) fail(13);
            if (c == '\n') ++line_;
            return c;
        }
    }
    // There is one slot, so a second unread before the next raw would lose the first character.
    void unread(int c) { pushed_ = c; }

    // A character that must exist: end of text is `eof_error`.
    int must(int eof_error = 14) {
        int c = raw();
        if (c == end_of_text) fail(eof_error);
        return c;
    }

    // Skips blanks, line ends and comments ("..." or " to the line end);
    // returns the first other character, left unread.
    int skip(int eof_error = 14) {
        for (;;) {
            int c = must(eof_error);
            if (is_white(c)) continue;
            if (c == '"') {
                // A comment closes at the next quote or at a line break, whichever comes first, so
                // it cannot run over several lines. If the text ends inside it, the caller's
                // eof_error is raised.
                for (;;) {
                    int d = must(eof_error);
                    if (d == '"' || is_line_break(d)) break;
                }
                continue;
            }
            unread(c);
            return c;
        }
    }

    int letter(int eof_error = 14) {
        skip(eof_error);
        return raw();
    }

    // Optional "-" and decimal digits; the digits must be followed by one
    // more character (end of text there is error 14).
    uint32_t digits(int base, bool allow_minus) {
        bool negative = false;
        int c = must();
        if (allow_minus && c == '-') {
            negative = true;
            c = must();
        }
        if (!is_digit(c) || (base == 8 && c > '7')) fail(15);
        uint32_t value = 0;
        while (is_digit(c)) {
            // A digit 8 or 9 inside an octal number is an error rather than the end of the number.
            if (base == 8 && c > '7') fail(15);
            // The arithmetic is unsigned and wraps at 32 bits, so a full 32-bit pattern can be
            // written as a positive number: 4294967295 becomes -1 in long_number.
            value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(c - '0');
            c = must();
        }
        unread(c);
        // Negation stays unsigned as well; -5 is held as 4294967291 and becomes -5 again when the
        // caller casts it.
        return negative ? 0u - value : value;
    }

    // Keeps the low 16 bits and reads them as signed: 65535 gives -1 and 40000 gives -25536.
    int16_t integer() {
        skip();
        return static_cast<int16_t>(static_cast<uint16_t>(digits(10, true) & 0xFFFFu));
    }

    // A leading "&" marks octal, and the minus sign follows it: &17 is 15 and &-17 is -15. Without
    // the "&" the character is put back and the number is read as decimal.
    int32_t long_number() {
        skip();
        int c = raw();
        if (c == '&') return static_cast<int32_t>(digits(8, true));
        unread(c);
        return static_cast<int32_t>(digits(10, true));
    }

private:
    static constexpr int no_push = -2;
    std::istream& in_;
    const device_settings& s_;
    int pushed_ = no_push;
    bool ended_ = false;
    int line_ = 1;
    int error_line_ = 0;
};

// ------------------------------------------------------------ records

class record_reader {
public:
    record_reader(scanner& sc, const device_settings& s) : sc_(sc), s_(s) {}

    // Fills d in the order of the text. The fields carry no labels, so a read that is added,
    // dropped or moved shifts the meaning of everything after it. The record functions below must
    // therefore consume exactly their own fields.
    void description(device_description& d) {
        if (sc_.letter() != '\'') sc_.fail(0);
        for (;;) {
            int c = sc_.must(2);
            if (c == '\'') break;
            // Tested before the character is added, so the longest name accepted is one shorter
            // than the limit: with a limit of 10, the tenth character fails.
            if (d.part_name.size() + 1 >= static_cast<std::size_t>(device_name_limit)) sc_.fail(1);
            d.part_name.push_back(static_cast<char>(c));
        }
        kind_word(d);
        d.fuse_count = sc_.long_number();
        int16_t count = sc_.integer();
        for (int i = 0; i < count; ++i) d.arrays.push_back(array_record());
        d.features = static_cast<uint32_t>(sc_.long_number());
        d.pin_count = sc_.integer();
        d.node_count = sc_.integer();
        d.extra_columns = sc_.integer();
        // Negative counts would leave the pin table shorter than the pin
        // numbers the passes index it with; they fall under the same limits.
        if (d.pin_count < 0 || d.extra_columns < 0 ||
            d.pin_count + d.extra_columns > s_.pin_column_limit)
            sc_.fail(21);
        // Checked before anything is reserved or read, because the sum of the two counts sets the
        // number of records that follow.
        if (d.node_count < 0 || d.pin_count + d.node_count > s_.pin_node_limit) sc_.fail(22);
        // Pins and nodes share one vector, with the pin_count pin records first and the node
        // records after them.
        int records = d.pin_count + d.node_count;
        d.pins.reserve(static_cast<std::size_t>(records));
        for (int i = 0; i < records; ++i) d.pins.push_back(pin_record());
        // Bits are taken from 0 upwards, which fixes the order of the values in the text. With
        // bits 0 and 3 set, two longs go to feature 0 and then one to feature 3.
        for (int bit = 0; bit < device_feature_bits; ++bit) {
            if (!d.has_feature_bit(bit)) continue;
            for (int k = 0; k < feature_longs[static_cast<std::size_t>(bit)]; ++k)
                d.feature_values[static_cast<std::size_t>(bit)][static_cast<std::size_t>(k)] = sc_.long_number();
        }
    }

private:
    void kind_word(device_description& d) {
        sc_.skip();
        std::string word;
        for (;;) {
            int c = sc_.must();
            if (is_white(c) || c == '"') {
                sc_.unread(c);
                break;
            }
            word.push_back(static_cast<char>(c));
            // The longest valid word has four letters, so a fifth already means failure and
            // reading further would serve no purpose.
            if (word.size() > 4) break;
        }
        if (word == "FPLA") d.kind = 'F';
        else if (word == "PAL") d.kind = 'P';
        else if (word == "PROM") d.kind = 'R';
        else sc_.fail(3);
    }

    fuse_array array_record() {
        fuse_array a;
        a.first_fuse = sc_.long_number();
        a.last_fuse = sc_.long_number();
        a.rows = sc_.integer();
        a.row_length = sc_.integer();
        int c = sc_.letter();
        switch (c) {
        case 'I':
        case 'W':
            a.array_kind = static_cast<char>(c);
            a.kept_fuses = sc_.integer();
            break;
        case 'S':
        case 'R':
        case 'P':
        case 'A':
            a.array_kind = static_cast<char>(c);
            a.kept_fuses = a.row_length;
            break;
        default:
            sc_.fail(16);
        }
        return a;
    }

    // Reads a kind letter and then the fields that letter calls for. The first switch rejects
    // unknown letters, so the second can let its default stand for the kinds without fields: G, V,
    // E and X.
    pin_description pin_record() {
        pin_description p;
        int c = sc_.letter(2);
        switch (c) {
        case 'I': p.pin_kind = pin_kind::input; break;
        case 'O': p.pin_kind = pin_kind::output; break;
        case 'P': p.pin_kind = pin_kind::bidirectional; break;
        case 'C': p.pin_kind = pin_kind::clock; break;
        case 'G': p.pin_kind = pin_kind::ground; break;
        case 'V': p.pin_kind = pin_kind::supply; break;
        case 'E': p.pin_kind = pin_kind::enable; break;
        case 'X': p.pin_kind = pin_kind::not_connected; break;
        case 'K': p.pin_kind = pin_kind::clock_2; break;
        case 'B': p.pin_kind = pin_kind::clock_input; break;
        case 'N': p.pin_kind = pin_kind::checked; break;
        case 'F': p.pin_kind = pin_kind::feedback_select; break;
        default: sc_.fail(4);
        }
        switch (c) {
        // B carries an input path before its number, while C, K and N carry the number alone.
        case 'B':
            p.has_input = true;
            p.input_path = input_record();
            p.number = sc_.integer();
            break;
        case 'C':
        case 'K':
        case 'N':
            p.number = sc_.integer();
            break;
        case 'I':
            p.has_input = true;
            p.input_path = input_record();
            break;
        case 'O':
            p.has_output = true;
            p.output_path = output_record();
            break;
        case 'P':
            p.has_input = p.has_output = true;
            p.input_path = input_record();
            p.output_path = output_record();
            break;
        case 'F':
            p.has_input = p.has_output = true;
            p.input_path = input_record();
            p.output_path = output_record();
            // F has the fields of P followed by as many longs as fuse_triple holds, and a closing
            // "." that must be present.
            for (auto& f : p.fuse_triple) f = sc_.long_number();
            if (sc_.letter() != '.') sc_.fail(23);
            break;
        default:
            break;
        }
        return p;
    }

    input_path input_record() {
        input_path in;
        in.true_column = sc_.integer();
        in.complement_column = sc_.integer();
        in.storage = storage_record();
        return in;
    }

    term_reference term_record() {
        term_reference t;
        switch (sc_.letter()) {
        case 'T': t.letter = term_letter::t; break;
        case 'F': t.letter = term_letter::f; break;
        case 'O': t.letter = term_letter::o; break;
        default: sc_.fail(7);
        }
        // The fuse is kept as an unsigned 16-bit value, so -1 in the text becomes 65535.
        t.fuse = static_cast<uint16_t>(static_cast<uint32_t>(sc_.long_number()) & 0xFFFFu);
        return t;
    }

    // Each call advances the scanner, so the parts are read in separate statements; as arguments
    // of a single call their order would not be guaranteed.
    output_path output_record() {
        output_path out;
        out.terms = term_record();
        out.inversion = inversion_record();
        out.term_group = group_record();
        out.enable = enable_record();
        out.storage = storage_record();
        return out;
    }

    inversion inversion_record() {
        inversion v;
        int c = sc_.letter();
        // The older form refuses this letter with the same error number as an unknown one.
        // group_record does so for C, and enable_record for F and A.
        if (s_.older_letters && c == 'T') sc_.fail(9);
        switch (c) {
        case 'N': v.kind = inversion_kind::none; break;
        case 'Y': v.kind = inversion_kind::inverted; break;
        case 'P':
            v.kind = inversion_kind::fuse;
            v.fuse = sc_.long_number();
            v.sense = sense_n1_i0();
            break;
        case 'E':
            // E is followed by a fuse but no sense letter, unlike P and T, so v.sense keeps its
            // initial value.
            v.kind = inversion_kind::kind_e;
            v.fuse = sc_.long_number();
            break;
        case 'T':
            v.kind = inversion_kind::kind_t;
            v.fuse = sc_.long_number();
            v.sense = sense_n1_i0();
            break;
        default: sc_.fail(9);
        }
        return v;
    }

    int sense_n1_i0() {
        int c = sc_.letter();
        if (c == 'N') return 1;
        if (c == 'I') return 0;
        sc_.fail(8);
    }

    // The order of the fields depends on the letter: P puts its selector fuse before the term
    // count, and C puts value_3 before value_1 and value_2 where S puts it last.
    term_group group_record() {
        term_group g;
        int c = sc_.letter();
        if (s_.older_letters && c == 'C') sc_.fail(18);
        switch (c) {
        case 'N':
            g.kind = term_group_kind::single;
            g.term_count = sc_.integer();
            break;
        case 'X':
            g.kind = term_group_kind::xor_sums;
            g.term_count = sc_.integer();
            g.second_term_count = sc_.long_number();
            break;
        case 'S':
            g.kind = term_group_kind::selected;
            g.term_count = sc_.integer();
            g.value_1 = sc_.long_number();
            g.value_2 = sc_.long_number();
            g.value_3 = sc_.integer();
            break;
        case 'P':
            g.kind = term_group_kind::fuse_xor;
            g.selector_fuse = sc_.long_number();
            g.term_count = sc_.integer();
            g.second_term_count = sc_.long_number();
            break;
        case 'C':
            g.kind = term_group_kind::fuse_pairs;
            g.term_count = sc_.integer();
            g.value_3 = sc_.integer();
            g.value_1 = sc_.long_number();
            g.value_2 = sc_.long_number();
            break;
        default: sc_.fail(18);
        }
        return g;
    }

    int active_n0_i1() {
        int c = sc_.letter();
        if (c == 'N') return 0;
        if (c == 'I') return 1;
        sc_.fail(10);
    }

    enable enable_record() {
        enable e;
        int c = sc_.letter();
        if (s_.older_letters && (c == 'F' || c == 'A')) sc_.fail(11);
        // Kept beside the kind because Y and F both become enable_kind::term, and the letter still
        // tells them apart.
        e.letter = static_cast<char>(c);
        switch (c) {
        case 'N': e.kind = enable_kind::always; break;
        case 'Y':
            e.kind = enable_kind::term;
            e.active_low = active_n0_i1();
            e.term = term_record();
            break;
        // Same as Y with a fuse number in front, which is stored in e.fuse.
        case 'F':
            e.kind = enable_kind::term;
            e.fuse = sc_.long_number();
            e.active_low = active_n0_i1();
            e.term = term_record();
            break;
        case 'E':
            e.kind = enable_kind::pin;
            e.active_low = active_n0_i1();
            e.value = sc_.long_number();
            break;
        case 'D':
            e.kind = enable_kind::kind_d;
            e.active_low = active_n0_i1();
            e.value = sc_.long_number();
            break;
        case 'P':
        case 'A':
            e.kind = c == 'P' ? enable_kind::fuse_term : enable_kind::kind_a;
            e.fuse = sc_.long_number();
            e.active_low = active_n0_i1();
            e.term = term_record();
            break;
        default: sc_.fail(11);
        }
        return e;
    }

    // Reads how a path stores its signal: the letter, then a register unless the letter is N, then
    // a select fuse with its sense for P, E, L and T.
    storage storage_record() {
        storage st;
        int c = sc_.letter();
        switch (c) {
        // Nothing follows an N, so returning here leaves the scanner at the next field of the
        // enclosing record.
        case 'N': st.storage_kind = storage_kind::none; return st;
        case 'Y': st.storage_kind = storage_kind::registered; break;
        case 'P': st.storage_kind = storage_kind::fuse_register; break;
        case 'E': st.storage_kind = storage_kind::kind_e; break;
        case 'S': st.storage_kind = storage_kind::kind_s; break;
        case 'L': st.storage_kind = storage_kind::fuse_latch; break;
        case 'T': st.storage_kind = storage_kind::kind_t; break;
        default: sc_.fail(5);
        }
        st.reg = register_record();
        // Y and S end with the register. Reading a select fuse for them would swallow the start of
        // the next field.
        if (c == 'Y' || c == 'S') return st;
        st.select_fuse = sc_.long_number();
        int sense = sc_.letter();
        if (sense == 'R') st.select_sense = 0;
        else if (sense == 'N') st.select_sense = 1;
        else sc_.fail(12);
        return st;
    }

    register_control control_record() {
        register_control r;
        r.pin = sc_.integer();
        switch (sc_.letter()) {
        case 'A': r.mode = control_mode::asynchronous; break;
        case 'S': r.mode = control_mode::synchronous; break;
        case 'E': r.mode = control_mode::external; break;
        default: sc_.fail(17);
        }
        return r;
    }

    register_descriptor register_record() {
        register_descriptor r;
        switch (sc_.letter()) {
        case 'D': r.type = register_type::d; break;
        case 'R': r.type = register_type::r; break;
        case 'J': r.type = register_type::j; break;
        case 'T': r.type = register_type::t; break;
        case 'E': r.type = register_type::e; break;
        case 'L': r.type = register_type::l; break;
        case 'U': r.type = register_type::u; break;
        case 'F': r.type = register_type::f; break;
        case 'V': r.type = register_type::v; break;
        default: sc_.fail(6);
        }
        // The size of r.pins decides how many integers are read, so changing that array changes
        // the format that is accepted.
        for (auto& pin : r.pins) pin = sc_.integer();
        r.preset = control_record();
        r.reset = control_record();
        // The preload closes the register: N has no fields, T has a pin and a mode letter (S is 0,
        // A is 1), and E has a pin alone.
        switch (sc_.letter()) {
        case 'N': r.preload.kind = preload_kind::none; break;
        case 'T': {
            r.preload.kind = preload_kind::term;
            r.preload.pin = sc_.integer();
            int m = sc_.letter();
            if (m == 'S') r.preload.mode = 0;
            else if (m == 'A') r.preload.mode = 1;
            else sc_.fail(19);
            break;
        }
        case 'E':
            r.preload.kind = preload_kind::external;
            r.preload.pin = sc_.integer();
            break;
        default: sc_.fail(20);
        }
        return r;
    }

    scanner& sc_;
    const device_settings& s_;
};

// ------------------------------------------------------------ search

enum class entry_origin { dot, volmdev, path, own, list };

// A folder to search and where it came from; the origin decides whether an overlong folder name is
// skipped or ends the run.
struct search_entry {
    std::string dir;
    entry_origin origin;
};

// Both ";" and ":" separate folders. Empty pieces are kept, so "a;:b" gives "a", "" and "b", and
// load_device takes the empty one as the current folder.
void split_into(std::vector<search_entry>& list, std::string_view text, entry_origin origin) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find_first_of(";:", start);
        list.push_back({std::string(text.substr(start, end == std::string_view::npos ? end : end - start)), origin});
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// The folder of the running program, where the build installs the device
// library: by the shorter of its absolute name and its name relative to the
// current folder, so that it fits the name limit more often.
std::string own_folder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty result means the folder is unknown, and load_device then leaves it out of the
    // search.
    if (ec || self.empty()) return {};
    std::filesystem::path dir = self.parent_path();
    std::filesystem::path relative = std::filesystem::relative(dir, std::filesystem::current_path(ec), ec);
    // For a program in /opt/suite/bin started from /opt/suite/work, "../bin" has 6 characters
    // against 14 and is returned.
    if (!ec && !relative.empty() && relative.string().size() < dir.string().size()) return relative.string();
    return dir.string();
}

bool open_regular(std::ifstream& file, const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = path.empty() ? std::filesystem::path(".") : std::filesystem::path(path);
    // Opening a directory for reading can succeed on Linux, so directories are turned away before
    // the open.
    if (std::filesystem::is_directory(p, ec)) return false;
    file.open(path, std::ios::binary);
    return file.is_open();
}

// Reads a decimal number after optional blanks; false when there is none.
bool index_number(std::istream& in, long long& value) {
    int c = in.get();
    while (c == ' ' || c == '\t' || c == '\r') c = in.get();
    if (c < '0' || c > '9') return false;
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        // Tested after each digit, so a long run of digits is refused before value can overflow.
        if (value > 0x7FFFFFFFLL) return false;
        c = in.get();
    }
    return true;
}

// Positions `lib` at the description of `part` (lower case); false when the
// library cannot be read or does not list the part.
bool find_in_library(std::istream& lib, const std::string& part) {
    long long index_offset = 0, count = 0;
    if (!index_number(lib, index_offset)) return false;
    // Reading a number can run into the end of the file and leave the stream failed, and seekg
    // does nothing on a failed stream.
    lib.clear();
    if (!lib.seekg(static_cast<std::streamoff>(index_offset))) return false;
    if (!index_number(lib, count)) return false;
    std::string line;
    if (!std::getline(lib, line)) return false;  // rest of the count line
    // The extension is part of the key, so that looking for "p16" does not stop at an entry for
    // "p16l8.dev".
    const std::string key = part + ".dev";
    for (long long i = 0; i < count; ++i) {
        if (!std::getline(lib, line)) return false;
        line = lower_case(line);
        if (line.compare(0, key.size(), key) != 0) continue;
        // What follows the name in the entry is the byte offset of the description, where the
        // stream is left for read_device.
        std::istringstream rest(line.substr(key.size()));
        long long offset = 0;
        if (!index_number(rest, offset)) return false;
        lib.clear();
        return static_cast<bool>(lib.seekg(static_cast<std::streamoff>(offset)));
    }
    return false;
}

constexpr int fatal_name_too_long = 1;
constexpr int fatal_cannot_open = 2;
constexpr int fatal_device_layout = 3;

// The line (from 1) that byte `offset` of a file is on.
int line_at(const std::string& path, std::streamoff offset) {
    std::ifstream in(path, std::ios::binary);
    int line = 1;
    for (std::streamoff i = 0; i < offset; ++i) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) break;
        if (c == '\n') ++line;
    }
    return line;
}

}  // namespace

int feature_value_count(int bit) {
    // An unknown bit number gives 0 values instead of reading outside the table.
    if (bit < 0 || bit >= device_feature_bits) return 0;
    return feature_longs[static_cast<std::size_t>(bit)];
}

int32_t term_group::available_terms() const {
    // These two kinds have a second sum whose terms count as well: 4 and 3 give 7. For the other
    // kinds second_term_count is ignored.
    if (kind == term_group_kind::xor_sums || kind == term_group_kind::fuse_xor)
        return term_count + second_term_count;
    return term_count;
}

const device_settings& settings_for(device_form form) {
    switch (form) {
    case device_form::vecgrade: return vecgrade_settings;
    case device_form::reduce: return reduce_settings;
    case device_form::full: break;
    }
    return full_settings;
}

// Reads one description from the stream's current position, which may lie in the middle of a
// library. The error line counts from that position, not from the start of the file, and
// *error_line is written on failure alone.
std::unique_ptr<device_description> read_device(std::istream& in, device_form form, int* error_line) {
    const device_settings& s = settings_for(form);
    scanner sc(in, s);
    auto device = std::make_unique<device_description>();
    try {
        record_reader(sc, s).description(*device);
    } catch (const pass_error&) {
        if (error_line) *error_line = sc.error_line();
        throw;
    }
    return device;
}

// Finds a part and loads it from the first folder that has it. A name such as "a;b`P16" searches
// just the folders before the backquote. A plain name tries the current folder, VOLMDEV, PATH and
// the program's own folder, in that order. The part name is lower-cased in both cases.
std::unique_ptr<device_description> load_device(std::string_view name, device_form form) {
    const device_settings& s = settings_for(form);
    const std::string given(name);
    std::vector<search_entry> list;
    std::string part;
    const std::size_t quote = given.find('`');
    const bool has_list = quote != std::string::npos;
    if (has_list) {
        part = lower_case(given.substr(quote + 1));
        split_into(list, std::string_view(given).substr(0, quote), entry_origin::list);
    } else {
        part = lower_case(given);
        list.push_back({".", entry_origin::dot});
        if (const char* v = std::getenv("VOLMDEV")) split_into(list, v, entry_origin::volmdev);
        if (const char* v = std::getenv("PATH")) split_into(list, v, entry_origin::path);
        // A program run by its full path from another folder still finds
        // the library installed beside it.
        if (std::string own = own_folder(); !own.empty()) list.push_back({own, entry_origin::own});
    }

    auto too_long = [&] {
        raise(message_family::fatal, fatal_name_too_long, format_message(s.too_long, device_name_limit));
    };
    // Said before the search, whatever folders it would try: a name that
    // cannot be a file name NAME.dev is never loaded.
    if (part.size() > static_cast<std::size_t>(device_load_name_limit))
        raise(message_family::fatal, fatal_name_too_long,
              format_message(s.part_too_long, part.c_str(), device_load_name_limit));
    bool warned = false;
    std::string last_tried;
    for (const auto& entry : list) {
        // A PATH entry beyond the limit is passed over: long PATH entries are
        // common here and must not hide the library further on.
        const bool skippable = entry.origin == entry_origin::path || entry.origin == entry_origin::own;
        if (entry.dir.size() > static_cast<std::size_t>(device_name_limit)) {
            if (skippable) continue;
            too_long();
        }
        std::string dir = entry.dir;
        // A trailing backslash counts as the separator, so no second one is added behind it.
        if (!dir.empty() && dir.back() == '\\') dir.back() = '/';
        if (!dir.empty() && dir.back() != '/') dir.push_back('/');
        // The current folder adds no prefix, which keeps "./" out of the messages and out of the
        // length checked next.
        if (dir == "./") dir.clear();
        // The 4 is the length of ".dev".
        if (dir.size() + part.size() + 4 > static_cast<std::size_t>(device_name_limit)) {
            if (skippable) continue;
            too_long();
        }

        std::ifstream file;
        last_tried = dir + part + ".dev";
        bool found = open_regular(file, last_tried);
        if (!found) {
            last_tried = dir + device_library_name;
            if (open_regular(file, last_tried)) {
                // On success the stream stands at the part's description, so the code below reads
                // a library entry just as it reads a separate file.
                found = find_in_library(file, part);
                if (!found) {
                    file.close();
                    // Given once per load, even if several folders hold a library that does not
                    // list the part.
                    if (!warned) err() << format_message(s.warning_not_in_library, part.c_str());
                    warned = true;
                }
            }
        }
        if (!found) continue;
        // Has to be taken before read_device moves the stream; the layout message turns it into a
        // line number.
        const std::streamoff start = file.tellg();
        auto device = read_device(file, form);
        // Reading may have left the end or failure state set. Clearing it makes the test after
        // close() report on the close alone.
        file.clear();
        file.close();
        if (file.fail()) raise(message_family::internal, 0, s.internal_close);
        // A description that devlib --check refuses is refused here too,
        // with its first problem, at the line its description starts.
        // REDUCE's older reader places no fuses and keeps its leniency.
        if (std::vector<std::string> problems = form == device_form::reduce ? std::vector<std::string>{}
                                                                              : check_layout(*device);
            !problems.empty())
            raise(message_family::fatal, fatal_device_layout,
                  format_message(s.layout_error, last_tried.c_str(), line_at(last_tried, start),
                                 device->part_name.c_str(), problems.front().c_str()));
        return device;
    }
    // With an explicit list the message names the last path tried, which may be the library;
    // otherwise it names the part with ".dev".
    if (has_list)
        raise(message_family::fatal, fatal_cannot_open, format_message(s.cant_open, last_tried.c_str(), ""));
    raise(message_family::fatal, fatal_cannot_open, format_message(s.cant_open, part.c_str(), ".dev"));
}

// Walks the index the way find_in_library does but collects the names in lower case. An unreadable
// index gives an empty list, and an index that breaks off gives the names read so far.
std::vector<std::string> library_part_names(std::istream& lib) {
    std::vector<std::string> names;
    long long index_offset = 0, count = 0;
    if (!index_number(lib, index_offset)) return names;
    lib.clear();
    if (!lib.seekg(static_cast<std::streamoff>(index_offset)) || !index_number(lib, count)) return names;
    std::string line;
    if (!std::getline(lib, line)) return names;  // rest of the count line
    for (long long i = 0; i < count && std::getline(lib, line); ++i) {
        // Lines without ".dev " or without a name before it are passed over but still use up one
        // of the counted entries.
        std::size_t end = lower_case(line).find(".dev ");
        if (end != std::string::npos && end > 0) names.push_back(lower_case(line.substr(0, end)));
    }
    return names;
}

// Frees the description and leaves the caller's pointer null, so a second call has nothing to
// free.
void release_device(std::unique_ptr<device_description>& device) { device.reset(); }

}  // namespace passlib
