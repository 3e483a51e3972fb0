/*
 * Prints a part's chart by executing its list of opcode and argument steps against the fuse map.
 * An interpreter made for each call holds the state the steps share: fuse pointer, next text line,
 * loop counter and a saved row of characters. Each step is fetched by run and dispatched by
 * execute, whose helpers read fuses through one range check and write to the listing. Opcode 15
 * has to fill the saved row before 16 reads it, and 26 sets the flag that 16 consults.
 */
#include "jedlist/print_program.h"

#include "jedlist/messages.h"
#include "passlib/pass_framework.h"

namespace jedlist {

namespace {

class interpreter {
public:
    interpreter(const part_program& part, const fuse_map& map, const std::string& input_name, std::ostream& out)
        : part_(part), map_(map), input_name_(input_name), out_(out) {}

    void run() {
        for (step_ = 0; step_ < static_cast<int>(part_.step_count); ++step_) {
            const print_step& s = part_.steps[step_];
            if (s.opcode == 2) return;
            execute(s.opcode, s.argument);
        }
    }

private:
    int fuse_at(long position) {
        // The pointer may rest outside the map between steps, as at -1 after a downward row ending
        // at fuse 0; it is a read out there that ends the run.
        if (position < 0 || position > part_.highest_fuse)
            diagnostic_error(passlib::format_text(text::program_out_of_range, step_));
        return map_.fuses[static_cast<std::size_t>(position)];
    }
    // The next single fuse in the direction of travel.
    int single(int direction) {
        int f = fuse_at(pointer_);
        pointer_ += direction;
        return f;
    }
    // The fuse at the pointer and the next one in the direction of travel.
    std::pair<int, int> pair(int direction) {
        int first = fuse_at(pointer_);
        int second = fuse_at(pointer_ + direction);
        pointer_ += 2 * direction;
        return {first, second};
    }
    void put(char c, bool blank = true) {
        if (blank) out_ << ' ';
        out_ << c;
    }
    // Pair characters for (1,1), (1,0), (0,1), (0,0).
    void pairs(int count, int direction, const char* chars, bool blank = true) {
        for (int i = 0; i < count; ++i) {
            auto [a, b] = pair(direction);
            // The first fuse is the first one met in the direction of travel. With fuse 30 intact
            // and 31 blown, reading upward picks letter 2 of "-LHO" and reading downward picks
            // letter 1 of "-HLO", H both times.
            put(chars[a && b ? 0 : a ? 1 : b ? 2 : 3], blank);
        }
    }
    // Single characters for a blown (1) and an intact (0) fuse.
    void singles(int count, int direction, char blown, char intact, bool save = false) {
        for (int i = 0; i < count; ++i) {
            char c = single(direction) ? blown : intact;
            put(c);
            if (save) saved_row_.push_back(c);
        }
    }
    void from_saved_row(int count) {
        for (int i = 0; i < count; ++i) {
            // Running past the saved row yields NUL, which ends in the bad fuse map error below.
            char c = read_position_ < saved_row_.size() ? saved_row_[read_position_++] : '\0';
            if (c == '.' || (c == 'A' && term_active_)) {
                pairs(1, +1, "-LHO");
            } else if (c == 'A') {
                singles(1, +1, '.', 'A');
                // Only the first fuse of the pair was printed; skipping the second keeps this
                // branch moving two fuses, like the one above.
                ++pointer_;
            } else {
                diagnostic_error(text::bad_fuse_map);
            }
        }
    }
    void term_active_test(int count) {
        term_active_ = false;
        for (int i = 0; i < count; ++i) {
            // Looks ahead without moving the pointer, so the same pairs can still be printed
            // afterwards. A term counts as active once one pair has differing fuses.
            int a = fuse_at(pointer_ + 2 * i), b = fuse_at(pointer_ + 2 * i + 1);
            if (a != b) {
                term_active_ = true;
                return;
            }
        }
    }

    void execute(int op, int arg) {
        switch (op) {
        case 0: out_ << static_cast<char>(arg); break;
        case 1:
            if (next_text_ >= part_.text_count)
                diagnostic_error(passlib::format_text(text::program_out_of_range, step_));
            out_ << part_.texts[next_text_++];
            break;
        // The body runs before opcode 4 tests the count, so {3, 9} gives nine passes. The jump
        // back lands one step early because run then increments step_. There is a single counter
        // and mark, so loops cannot nest.
        case 3: loop_count_ = arg; loop_mark_ = step_ + 1; break;
        case 4:
            if (loop_count_ > 1) step_ = loop_mark_ - 1;  // a count of 0 would never end
            --loop_count_;
            break;
        case 5: pointer_ = arg; break;
        case 6: pointer_ += arg; break;
        case 7: pointer_ -= arg; break;
        case 8: case 13: singles(arg, +1, 'L', 'H'); break;
        case 9: singles(arg, +1, 'H', 'L'); break;
        case 20: case 21: singles(arg, -1, 'L', 'H'); break;
        case 11: case 14: singles(arg, +1, '.', 'A'); break;
        case 23: singles(arg, -1, '.', 'A'); break;
        case 15: singles(arg, +1, '.', 'A', true); break;
        case 18: singles(arg, +1, '-', '.'); break;
        case 10: pairs(arg, +1, "-LHO"); break;
        case 22: pairs(arg, -1, "-HLO"); break;
        case 12: pairs(arg, +1, "-A.O"); break;
        case 25: pairs(arg, +1, "-A.O", false); break;
        case 17: pairs(arg, +1, "-.AO"); break;
        case 26: term_active_test(arg); break;
        case 16: from_saved_row(arg); break;
        case 19: read_position_ = 0; break;
        case 24: out_ << passlib::format_text(text::input_file_line, input_name_.c_str()); break;
        // An unknown opcode is reported and skipped, and the chart goes on.
        default: passlib::err() << passlib::format_text(text::unrecognized_opcode, step_); break;
        }
    }

    const part_program& part_;
    const fuse_map& map_;
    const std::string& input_name_;
    std::ostream& out_;
    long pointer_ = 0;
    int loop_count_ = 0, loop_mark_ = 0;
    std::size_t next_text_ = 0;
    std::string saved_row_;
    std::size_t read_position_ = 0;
    bool term_active_ = false;
    int step_ = 0;
};

}  // namespace

void run_print_program(const part_program& part, const fuse_map& map, const std::string& input_name,
                       std::ostream& listing) {
    interpreter(part, map, input_name, listing).run();
}

}  // namespace jedlist
