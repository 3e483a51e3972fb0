/*
 * Walks a device description once and gathers a text for each layout rule it breaks. The fuse
 * count is bounded first, then the arrays are checked against it, then the pins in number order,
 * and last the fuse of feature 3. That order matters: the pin checks read the first array without
 * testing that there is one, and every fuse check measures against the fuse count. The helpers
 * return no verdict; they append to one shared list and go on, so a single run reports several
 * problems.
 */
#include "passlib/device_layout.h"

#include <algorithm>

namespace passlib {

namespace {

// Keeps a reference to the description, which must outlive the checker. run() moves the list out,
// so a checker serves for one run.
class model_checker {
public:
    explicit model_checker(const device_description& d) : d_(d) {}

    std::vector<std::string> run() {
        // Every later check, and every pass, walks the fuses: a count beyond
        // the limit is refused before anything is sized by it.
        if (d_.fuse_count < 1 || d_.fuse_count > device_fuse_limit) {
            say("fuse count " + std::to_string(d_.fuse_count) + " outside 1.." + std::to_string(device_fuse_limit));
            return std::move(out_);
        }
        arrays();
        // arrays() has already reported the empty list. Stopping here keeps column() and the PROM
        // and FPLA branches of pin() from reading arrays[0] of an empty vector.
        if (d_.arrays.empty()) return std::move(out_);
        for (int n = 1; n <= static_cast<int>(d_.pins.size()); ++n) pin(n, d_.pins[static_cast<std::size_t>(n - 1)]);
        if (d_.has_feature(feature::always_blown_fuse)) fuse("feature 3", d_.values_of(feature::always_blown_fuse)[0]);
        return std::move(out_);
    }

private:
    void say(const std::string& text) { out_.push_back(text); }

    // Pins and nodes share one numbering: with 24 pins, entry 25 is called "node 25".
    std::string where(int n) const {
        return (n <= d_.pin_count ? "pin " : "node ") + std::to_string(n);
    }

    // Takes a 64-bit number so that a fuse computed from feature values arrives here unshortened
    // before it is compared.
    void fuse(const std::string& what, long long f) {
        if (f < 0 || f >= d_.fuse_count) say(what + ": fuse " + std::to_string(f) + " outside 0.." + std::to_string(d_.fuse_count - 1));
    }

    // Checks each array by itself, then sorts the valid ones by first fuse and sweeps them to
    // prove that they cover the fuse map without gap or overlap.
    void arrays() {
        if (d_.arrays.empty()) {
            say("no fuse array");
            return;
        }
        std::vector<std::pair<long, long>> spans;
        for (std::size_t i = 0; i < d_.arrays.size(); ++i) {
            const fuse_array& a = d_.arrays[i];
            const std::string what = "array " + std::to_string(i + 1);
            if (a.first_fuse < 0 || a.last_fuse < a.first_fuse || a.last_fuse >= d_.fuse_count) {
                say(what + ": fuses " + std::to_string(a.first_fuse) + ".." + std::to_string(a.last_fuse) +
                    " do not fit the fuse count");
                // A span with bad ends stays out of the sweep, so its fuses may be reported a
                // second time as lying in no array.
                continue;
            }
            // An array without rows skips this test. Otherwise 64 rows of 32 must span exactly
            // 2048 fuses, such as 0..2047.
            if (a.rows > 0 && static_cast<long>(a.rows) * a.row_length != a.last_fuse - a.first_fuse + 1)
                say(what + ": rows x row length is not the number of fuses");
            if (a.row_length <= 0) say(what + ": row length must be positive");
            if (a.kept_fuses < 0 || a.kept_fuses > a.row_length) say(what + ": kept fuses beyond the row length");
            spans.emplace_back(a.first_fuse, a.last_fuse);
        }
        std::sort(spans.begin(), spans.end());
        // The first fuse not yet covered. Spans 0..9, 8..19 and 25..30 move it to 10, 20 and 31,
        // reporting an overlap at 8 and a gap 20..24.
        long next = 0;
        for (const auto& [first, last] : spans) {
            if (first < next) say("arrays overlap at fuse " + std::to_string(first));
            else if (first > next) say("fuses " + std::to_string(next) + ".." + std::to_string(first - 1) + " lie in no array");
            // The maximum matters when one span lies inside another: after 0..99, a span 10..19
            // must leave this at 100, not pull it back to 20.
            next = std::max(next, last + 1);
        }
        if (next < d_.fuse_count) say("fuses " + std::to_string(next) + ".." + std::to_string(d_.fuse_count - 1) + " lie in no array");
        if (d_.kind == 'R' && d_.arrays[0].row_length > 16) say("PROM word wider than 16 bits");
    }

    // Gives null for a fuse in a gap. Where arrays overlap, the first one in description order
    // wins.
    const fuse_array* array_of(long f) const {
        for (const auto& a : d_.arrays)
            if (f >= a.first_fuse && f <= a.last_fuse) return &a;
        return nullptr;
    }

    // `rows` product lines from fuse f, in one row-organised array.
    void lines(const std::string& what, long f, long rows) {
        const fuse_array* a = array_of(f);
        // A term of one fuse may be a fuse of an array of single fuses.
        if (a && rows == 1 && a->row_length == 1 && (a->array_kind == 'S' || a->array_kind == 'A')) return;
        // This return also guards the remainder below, which would divide by zero for a row length
        // of 0.
        if (!a || a->rows <= 0 || a->row_length <= 0 || (a->array_kind != 'P' && a->array_kind != 'W')) {
            say(what + ": fuse " + std::to_string(f) + " is not in an array of product rows");
            return;
        }
        // In an array from fuse 100 with rows of 40, fuse 180 starts a row and 190 does not. Four
        // rows from 180 end at fuse 339, which must not pass the last fuse.
        if ((f - a->first_fuse) % a->row_length != 0) say(what + ": fuse " + std::to_string(f) + " is not at the start of a row");
        if (f + rows * a->row_length - 1 > a->last_fuse)
            say(what + ": " + std::to_string(rows) + " rows from fuse " + std::to_string(f) + " run past the array");
    }

    // A column of -1 means that the path has none. The width is that of the first array, whatever
    // other arrays follow.
    void column(const std::string& what, int c) {
        if (c == -1) return;
        if (c < 0 || c >= d_.arrays[0].row_length) say(what + ": column " + std::to_string(c) + " outside the row");
    }

    // The bound is the whole pin list, so a reference may name a node as well as a pin. Like the
    // other helpers it only reports, so callers test the range again before they index with the
    // number.
    void pin_ref(const std::string& what, int p, bool allow_none = true) {
        if (allow_none && p == -1) return;
        if (p < 1 || p > static_cast<int>(d_.pins.size())) say(what + ": no pin " + std::to_string(p));
    }

    void storage_of(const std::string& what, const storage& s, bool output) {
        if (s.storage_kind == storage_kind::none) return;
        const register_descriptor& r = s.reg;
        // The feedback entry is checked for output storage only; the clock, preset and reset
        // references are checked for inputs too.
        if (output) {
            const int fb = r.pins[3];
            pin_ref(what + " register feedback", fb);
            if (fb >= 1 && fb <= static_cast<int>(d_.pins.size()) &&
                d_.pins[static_cast<std::size_t>(fb - 1)].pin_kind != pin_kind::input)
                say(what + ": register feedback " + where(fb) + " is not of kind I");
        }
        pin_ref(what + " register clock", r.pins[4]);
        pin_ref(what + " preset", r.preset.pin);
        pin_ref(what + " reset", r.reset.pin);
        // Preset and reset take their product term from the output path of the pin they name, so
        // that entry must have one. Numbers out of range were reported above and are skipped.
        for (const register_control* c : {&r.preset, &r.reset}) {
            if (c->pin < 1 || c->pin > static_cast<int>(d_.pins.size())) continue;
            if (!d_.pins[static_cast<std::size_t>(c->pin - 1)].has_output)
                say(what + ": preset/reset " + where(c->pin) + " has no product term");
        }
        // The two excluded kinds have no select fuse, which is also why write_storage() ends their
        // record before it.
        if (s.storage_kind != storage_kind::registered && s.storage_kind != storage_kind::kind_s)
            fuse(what + " select", s.select_fuse);
    }

    void pin(int n, const pin_description& p) {
        const std::string what = where(n);
        if (p.has_input) {
            // A PROM input keeps its address weight in the true column. Clearing the lowest set
            // bit must leave nothing: 8 & 7 is 0 and passes, 6 & 5 is 4 and fails. Zero would pass
            // that test, so it is refused separately.
            if (d_.kind != 'R') {
                column(what, p.input_path.true_column);
                column(what, p.input_path.complement_column);
            } else if (p.input_path.true_column <= 0 ||
                       (p.input_path.true_column & (p.input_path.true_column - 1)) != 0) {
                say(what + ": address weight " + std::to_string(p.input_path.true_column) + " is not a power of two");
            }
            storage_of(what + " input", p.input_path.storage, false);
        }
        if (p.pin_kind == pin_kind::feedback_select)
            for (int32_t f : p.fuse_triple)
                if (f != -1) fuse(what + " feedback select", f);
        if (!p.has_output) return;
        const output_path& o = p.output_path;
        // The fuse number of the terms means a data bit in a PROM, an OR column in an FPLA and the
        // first fuse of the product rows otherwise, so each kind has its own bound. With 32 kept
        // fuses in a row of 48, an FPLA output may use columns 32..47.
        if (d_.kind == 'R') {
            if (o.terms.letter != term_letter::o) say(what + ": a PROM output takes the term letter O");
            if (o.terms.fuse >= d_.arrays[0].row_length) say(what + ": data bit beyond the word width");
        } else if (d_.kind == 'F') {
            const fuse_array& a = d_.arrays[0];
            if (o.terms.fuse < a.kept_fuses || o.terms.fuse >= a.row_length)
                say(what + ": OR column " + std::to_string(o.terms.fuse) + " outside the OR part of the rows");
        } else {
            lines(what + " terms", o.terms.fuse, o.term_group.available_terms());
        }
        const enable& e = o.enable;
        if (e.kind == enable_kind::term || e.kind == enable_kind::fuse_term || e.kind == enable_kind::kind_a) {
            // Feature bits 0 and 1 make the enable one or two select fuses.
            const int select = select_fuses(n);
            // Two select fuses are neighbours, the second one directly after the fuse of the
            // enable term. Only when there are none does a PAL read that number as the start of a
            // product row.
            for (int i = 0; i < select; ++i) fuse(what + " enable select", e.term.fuse + i);
            if (d_.kind == 'P' && select == 0) lines(what + " enable", e.term.fuse, 1);
            // Letter Y carries no separate enable fuse, so the field means nothing there.
            if (e.letter != 'Y') fuse(what + " enable", e.fuse);
        }
        if (e.kind == enable_kind::pin) {
            pin_ref(what + " enable pin", e.value, false);
            if (e.value >= 1 && e.value <= static_cast<int>(d_.pins.size()) &&
                d_.pins[static_cast<std::size_t>(e.value - 1)].pin_kind != pin_kind::enable)
                say(what + ": enable pin " + std::to_string(e.value) + " is not of kind E");
        }
        if (o.inversion.kind != inversion_kind::none && o.inversion.kind != inversion_kind::inverted)
            fuse(what + " inversion", o.inversion.fuse);
        if (o.term_group.kind == term_group_kind::fuse_xor) fuse(what + " XOR selector", o.term_group.selector_fuse);
        storage_of(what, o.storage, true);
        // The features that give a fuse per output of a pin range.
        const std::pair<feature, const char*> ranges[] = {
            {feature::clock_mode_fuses, " mode"},        {feature::clock_mode_fuses_b, " mode"},
            {feature::input_cell_fuses, " input cell"},  {feature::register_type_fuses, " register type"},
            {feature::register_type_fuses_b, " register type"}};
        // The values are first pin, number of pins, first fuse and fuse step. With 15, 8, 2048 and
        // 2, pin 17 gets fuse 2048 + 2 * 2 = 2052, and pins outside 15..22 are left alone.
        for (const auto& [f, name] : ranges) {
            if (!d_.has_feature(f)) continue;
            const auto& v = d_.values_of(f);
            if (n >= v[0] && n < static_cast<long long>(v[0]) + v[1])
                fuse(what + name, v[2] + static_cast<long long>(n - v[0]) * v[3]);
        }
    }

    // The feature for a single pin is asked first, so it wins with one fuse where a pin also falls
    // in the range of pairs.
    int select_fuses(int n) const {
        if (d_.has_feature(feature::enable_select_fuse) && n == d_.values_of(feature::enable_select_fuse)[0]) return 1;
        if (d_.has_feature(feature::enable_select_pairs)) {
            const auto& v = d_.values_of(feature::enable_select_pairs);
            if (n >= v[0] && n < v[0] + v[1]) return 2;
        }
        return 0;
    }

    const device_description& d_;
    std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> check_layout(const device_description& device) { return model_checker(device).run(); }

}  // namespace passlib
