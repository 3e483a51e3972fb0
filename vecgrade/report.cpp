#include "vecgrade/report.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "vecgrade/messages.h"

namespace vecgrade {

namespace {

// Appends n in decimal, padded with spaces to `width`: "%*ld" or, with
// `left`, "%-*ld". A report of many vectors writes a line per vector, so
// the lines are put together here rather than through a format call each.
void put_number(std::string& out, long n, int width, bool left) {
    char digits[24];
    int k = 0;
    unsigned long u = n < 0 ? 0ul - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        digits[k++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (n < 0) digits[k++] = '-';
    const int pad = width > k ? width - k : 0;
    if (!left) out.append(static_cast<std::size_t>(pad), ' ');
    while (k) out.push_back(digits[--k]);
    if (left) out.append(static_cast<std::size_t>(pad), ' ');
}

// Fuse numbers, ten to a line, each line opened with its heading.
void fuse_lines(std::string& out, std::span<const int> fuses, const char* heading) {
    for (std::size_t k = 0; k < fuses.size(); ++k) {
        if (k % 10 == 0) out += heading;
        put_number(out, fuses[k], 4, false);
        out.push_back(' ');
    }
}

void fuse_lines(std::ostream& o, std::span<const int> fuses, const char* heading) {
    std::string out;
    fuse_lines(out, fuses, heading);
    o << out;
}

// The entries (fuse numbers) of a fault table column grouped by the vector
// number they hold, each group in fuse order.
class by_vector {
public:
    explicit by_vector(const std::vector<int32_t>& table) {
        int32_t top = 0;
        for (int32_t v : table) top = std::max(top, v);
        start_.assign(static_cast<std::size_t>(top) + 2, 0);
        for (int32_t v : table)
            if (v > 0) ++start_[static_cast<std::size_t>(v) + 1];
        for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
        fuses_.resize(static_cast<std::size_t>(start_.back()));
        std::vector<int> next(start_.begin(), start_.end() - 1);
        for (std::size_t f = 0; f < table.size(); ++f)
            if (table[f] > 0) fuses_[static_cast<std::size_t>(next[static_cast<std::size_t>(table[f])]++)] = static_cast<int>(f);
    }
    std::span<const int> of(int n) const {
        if (n <= 0 || static_cast<std::size_t>(n) + 1 >= start_.size()) return {};
        const std::size_t b = static_cast<std::size_t>(start_[static_cast<std::size_t>(n)]);
        return {fuses_.data() + b, static_cast<std::size_t>(start_[static_cast<std::size_t>(n) + 1]) - b};
    }

private:
    std::vector<int> start_, fuses_;
};

}  // namespace

void write_report(std::ostream& o, const fault_table& faults, const vector_list& user, const vector_list& generated,
                  const report_options& options) {
    // The faults of each vector, by the number of the vector that first
    // exposed them: one flat list in fuse order per kind, indexed by vector
    // number (a map of lists cost an allocation per vector).
    std::vector<int> undetected0, undetected1;
    const by_vector sa0(faults.sa0), sa1(faults.sa1);
    for (int f = 0; f < faults.slots(); ++f) {
        if (faults.sa0[static_cast<std::size_t>(f)] == 0) undetected0.push_back(f);
        if (faults.sa1[static_cast<std::size_t>(f)] == 0) undetected1.push_back(f);
    }
    const fault_counts counts = faults.counts();
    long exposed = 0;
    int running = 0;
    std::string line;  // one vector's lines, reused
    auto vector_lines = [&](const vector_list& list) {
        for (int v = 0; v < list.count(); ++v) {
            int n = list.number(v);
            const std::span<const int> zero = sa0.of(n), one = sa1.of(n);
            line.assign("Vector ");
            put_number(line, ++running, 2, true);  // "Vector %-2d"
            exposed += static_cast<long>(zero.size() + one.size());
            if (options.sorted) {
                long q = counts.known() ? exposed * 1000 / counts.known() : 0;
                line += "   (";  // "   (%ld.%ld%%)"
                put_number(line, q / 10, 0, false);
                line.push_back('.');
                put_number(line, q % 10, 0, false);
                line += "%)";
            }
            fuse_lines(line, zero, "\n S-A-0 fuse:   ");
            fuse_lines(line, one, "\n S-A-1 fuse:   ");
            line.push_back('\n');
            o.write(line.data(), static_cast<std::streamsize>(line.size()));
        }
    };
    o << "______________________Detected Faults_____________________\n";
    if (!user.empty()) {
        o << "               ________Seed Vectors________\n";
        vector_lines(user);
    }
    if (!generated.empty()) {
        o << "               ______Generated Vectors_____\n";
        vector_lines(generated);
    }
    o << "\n_____________________Undetected Faults____________________";
    fuse_lines(o, undetected0, "\n S-A-0 fuse:   ");
    fuse_lines(o, undetected1, "\n S-A-1 fuse:   ");
    // Why each fault is left, by the evidence generation gathered: the same
    // faults again, grouped by reason.
    if (faults.why0.size() == faults.sa0.size() && faults.why1.size() == faults.sa1.size()) {
        static const char* const reasons[] = {
            nullptr,
            "Redundant: no input and state changes an output with this fuse stuck",
            "Seen only where a pin is driven against the part (needs a driven pin the part also drives)",
            "Not exposed by the generation's search",
        };
        for (uint8_t r = reason_redundant; r <= reason_not_found; ++r) {
            std::vector<int> zero, one;
            for (int f : undetected0)
                if (faults.why0[static_cast<std::size_t>(f)] == r) zero.push_back(f);
            for (int f : undetected1)
                if (faults.why1[static_cast<std::size_t>(f)] == r) one.push_back(f);
            if (zero.empty() && one.empty()) continue;
            o << "\n " << reasons[r] << ":";
            fuse_lines(o, zero, "\n S-A-0 fuse:   ");
            fuse_lines(o, one, "\n S-A-1 fuse:   ");
        }
    }
    o << "\n\n";
    long q = counts.tenths();
    o << "_________________________Summary__________________________\n"
      << passlib::format_text("Detected faults:    %4ld        ", counts.detected) << passlib::format_text("Seed vectors:       %3d\n", user.count())
      << passlib::format_text("Undetected faults:  %4ld        ", counts.undetected)
      << passlib::format_text("Generated vectors:  %3d\n", generated.count())
      << passlib::format_text("Total known faults: %4ld        ", counts.known())
      << passlib::format_text("Total test vectors: %3d\n", user.count() + generated.count())
      << passlib::format_text("Coverage of known faults = %ld.%ld%%", q / 10, q % 10);
    if (options.generate) o << passlib::format_text(" with %d iterations", options.iterations);
    o << "\n";
}

}  // namespace vecgrade
