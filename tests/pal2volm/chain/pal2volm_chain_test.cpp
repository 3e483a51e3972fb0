// PAL sources through PAL2VOLM and the whole chain (volm): the JEDEC file's
// equations, as jedutil prints them, are the source's equations on every
// combination of pin levels; the function tables grade in VECGRADE without
// a failing vector. The real sources of the shared corpus either go the
// same way or are refused with a message naming what is wrong in them; the
// function tables of those that go through are graded vector by vector,
// and VECGRADE must fail exactly the rows and pins where an independent
// simulation of the source's own equations disagrees with its table.
#include "../../jedlist/jedutil_view.h"
#include "pal_equations.h"
#include "pal_table.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct chain_run {
    fs::path dir;
    std::string stem;  // of the source: the run's files are named after it
    std::string log;
    bool done = false;
    fs::path jed;
};

// Runs `volm -p SOURCE` with a folder of its own for the output: the
// source is read where it is, under its own (often long) name.
chain_run run_chain(const fs::path& source, const fs::path& work) {
    chain_run r;
    std::string base = source.filename().string();
    if (base.rfind("__") != std::string::npos) base = base.substr(base.rfind("__") + 2);
    base = base.substr(0, base.find('.'));
    r.dir = work / base;
    r.stem = source.stem().string();
    fs::create_directories(r.dir);
    std::string cmd = "cd '" + r.dir.string() + "' && '" VOLM_PROGRAM "' -p '" + fs::absolute(source).string() +
                      "' -o . -k >log.txt 2>&1";
    int status = std::system(cmd.c_str());
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = slurp(r.dir / "log.txt");
    // Exit code 2: the chain ran through but a vector of the source's table
    // fails, and volm leaves no JEDEC file to program. The fuses are still
    // to be checked, so ARRAYGEN writes them again from the kept .tm3.
    r.done = code == 0 || code == 2;
    if (code == 2) {
        fs::path tm3;
        for (const auto& e : fs::directory_iterator(r.dir))
            if (e.path().extension() == ".tm3") tm3 = e.path();
        if (!tm3.empty()) {
            fs::path arraygen = fs::path(VOLM_PROGRAM).parent_path() / "arraygen";
            std::string again = "cd '" + r.dir.string() + "' && '" + arraygen.string() + "' -I" +
                                tm3.filename().string() + " -Oagain.out -J./ >>log.txt 2>&1";
            EXPECT_EQ(std::system(again.c_str()), 0) << source;
        }
    }
    for (const auto& e : fs::directory_iterator(r.dir))
        if (e.path().extension() == ".jed") r.jed = e.path();
    return r;
}

// A jedutil literal ("/13", "13", "/13f") as a pin and its complement. The
// register feedback of an output that does not invert is the complement of
// the pin's level.
std::pair<int, bool> pin_literal(const std::string& lit, const jedutil_view* view = nullptr) {
    bool bar = lit[0] == '/';
    int pin = std::stoi(bar ? lit.substr(1) : lit);
    if (view && lit.back() == 'f') {
        auto it = view->outputs.find(pin);
        if (it != view->outputs.end() && it->second.registered && !it->second.active_low) bar = !bar;
    }
    return {pin, bar};
}

bool numeric(const std::vector<std::set<std::string>>& terms) {
    for (const auto& t : terms)
        for (const auto& l : t)
            if (l.find_first_not_of("/0123456789f") != std::string::npos) return false;
    return true;
}

uint64_t sum_value(const std::vector<std::set<std::string>>& terms, const std::vector<uint64_t>& level,
                   const jedutil_view& view) {
    uint64_t sum = 0;
    for (const auto& t : terms) {
        uint64_t product = ~0ull;
        for (const auto& l : t) {
            auto [pin, bar] = pin_literal(l, &view);
            product &= bar ? ~level[static_cast<std::size_t>(pin)] : level[static_cast<std::size_t>(pin)];
        }
        sum |= product;
    }
    return sum;
}

void add_pins(const std::vector<std::set<std::string>>& terms, std::set<int>& pins) {
    for (const auto& t : terms)
        for (const auto& l : t) pins.insert(pin_literal(l).first);
}

// Compares f and g on every combination of the pins' levels; returns an
// empty text or the first combination where they differ.
template <class F, class G>
std::string compare_on_all_levels(const std::set<int>& pin_set, int pin_count, F f, G g) {
    std::vector<int> pins(pin_set.begin(), pin_set.end());
    if (pins.size() > 24) return "too many pins to compare";
    std::vector<uint64_t> level(static_cast<std::size_t>(pin_count) + 1, 0);
    const uint64_t lanes[6] = {0xaaaaaaaaaaaaaaaaull, 0xccccccccccccccccull, 0xf0f0f0f0f0f0f0f0ull,
                               0xff00ff00ff00ff00ull, 0xffff0000ffff0000ull, 0xffffffff00000000ull};
    std::size_t inner = std::min<std::size_t>(pins.size(), 6);
    uint64_t valid = inner == 6 ? ~0ull : (1ull << (1u << inner)) - 1;
    std::size_t outer = pins.size() - inner;
    for (uint64_t word = 0; word < (1ull << outer); ++word) {
        for (std::size_t k = 0; k < pins.size(); ++k)
            level[static_cast<std::size_t>(pins[k])] =
                k < inner ? lanes[k] : ((word >> (k - inner)) & 1 ? ~0ull : 0);
        uint64_t diff = (f(level) ^ g(level)) & valid;
        if (diff) {
            int lane = __builtin_ctzll(diff);
            std::string where;
            for (std::size_t k = 0; k < pins.size(); ++k) {
                bool v = k < inner ? (lanes[k] >> lane) & 1 : (word >> (k - inner)) & 1;
                where += " pin" + std::to_string(pins[k]) + "=" + (v ? "H" : "L");
            }
            return "differs at" + where;
        }
    }
    return "";
}

// The length of a product line of the parts the tests use.
int line_length(const std::string& part) {
    if (part == "10H8" || part == "10L8") return 20;
    if (part == "12H6" || part == "12L6") return 24;
    if (part == "14H4" || part == "14L4") return 28;
    if (part == "22V10") return 44;
    if (part.rfind("20", 0) == 0) return 40;
    return 32;
}

// True when the JEDEC file has a product line with every fuse blown.
bool has_all_blown_line(const fs::path& jed, const std::string& part) {
    std::string text = slurp(jed);
    std::vector<char> fuse;
    // the L fields: a fuse number, then fuse values up to the "*"
    for (std::size_t i = text.find('*'); i != std::string::npos && i < text.size(); ++i) {
        if (text[i] != 'L') continue;
        std::size_t j = i + 1;
        std::size_t next = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) next = next * 10 + (text[j++] - '0');
        for (; j < text.size() && text[j] != '*'; ++j)
            if (text[j] == '0' || text[j] == '1') {
                if (fuse.size() <= next) fuse.resize(next + 1, '0');
                fuse[next++] = text[j];
            }
        i = j;
    }
    std::size_t n = static_cast<std::size_t>(line_length(part));
    const std::string all_blown(n, '1');
    for (std::size_t row = 0; (row + 1) * n <= fuse.size(); ++row)
        if (std::string(fuse.begin() + static_cast<long>(row * n), fuse.begin() + static_cast<long>((row + 1) * n)) ==
            all_blown)
            return true;
    return false;
}

// Every equation and enable of the source against the JEDEC file's;
// returns the differences found.
std::vector<std::string> differences(const pal_source& src, const jedutil_view& view, const fs::path& jed) {
    std::vector<std::string> mismatches;
    for (const pal_equation& eq : src.equations) {
        auto it = view.outputs.find(eq.pin);
        if (it == view.outputs.end()) {
            mismatches.push_back("jedutil shows no equation for pin " + std::to_string(eq.pin));
            continue;
        }
        const jedutil_output& o = it->second;
        if (o.registered != eq.registered) mismatches.push_back("pin " + std::to_string(eq.pin) + " registered differs");
        std::set<int> pins;
        pins_used(*eq.rhs, pins);
        add_pins(o.terms, pins);
        add_pins(o.xor_terms, pins);
        std::string d = compare_on_all_levels(
            pins, src.pins, [&](const std::vector<uint64_t>& l) { return evaluate(*eq.rhs, l) ^ (eq.complement ? ~0ull : 0); },
            [&](const std::vector<uint64_t>& l) {
                uint64_t v = sum_value(o.terms, l, view);
                if (o.has_xor) v ^= sum_value(o.xor_terms, l, view);
                return o.active_low ? ~v : v;
            });
        if (!d.empty() && o.terms.empty() && !o.has_xor) {
            // jedutil leaves out a term with every fuse blown: a sum that is
            // always true shows as an empty one. The source's sum must then be
            // constant 1 and the fuse map must hold such a line.
            std::string constant = compare_on_all_levels(
                pins, src.pins,
                [&](const std::vector<uint64_t>& l) {
                    return evaluate(*eq.rhs, l) ^ (eq.complement != o.active_low ? ~0ull : 0);
                },
                [](const std::vector<uint64_t>&) { return ~0ull; });
            if (constant.empty() && has_all_blown_line(jed, src.part)) d.clear();
        }
        if (!d.empty()) mismatches.push_back("pin " + std::to_string(eq.pin) + " " + d);
        if (eq.enable) {
            if (!o.has_enable || !numeric(o.enable)) {
                std::string shown;
                for (const auto& t : o.enable)
                    for (const auto& l : t) shown += " " + l;
                mismatches.push_back("no product-term enable on pin " + std::to_string(eq.pin) + ":" + shown);
                continue;
            }
            std::set<int> epins;
            pins_used(*eq.enable, epins);
            add_pins(o.enable, epins);
            d = compare_on_all_levels(
                epins, src.pins, [&](const std::vector<uint64_t>& l) { return evaluate(*eq.enable, l); },
                [&](const std::vector<uint64_t>& l) { return sum_value(o.enable, l, view); });
            if (!d.empty()) mismatches.push_back("enable of pin " + std::to_string(eq.pin) + " " + d);
        }
    }
    return mismatches;
}

// VECGRADE's verdict on every vector of the chain's .out, where grading
// alone stops at the first failing one: VECGRADE runs again and again, and
// each pin it names in the failing vector is left out of the comparison
// (its expected character becomes X) until every vector passes. The
// applied side of the vectors is left as it is.
struct grading {
    int vectors = 0;
    std::set<std::pair<int, int>> failing;  // (vector, pin)
    std::string problem;
};

grading grade_every_vector(const fs::path& dir, const std::string& stem) {
    grading g;
    // VECGRADE takes names of 63 characters at most: it grades a copy.
    const std::string base = "graded";
    fs::path out = dir / (base + ".out");
    std::string text = slurp(dir / (stem + ".out"));
    if (text.empty()) {
        g.problem = "no " + stem + ".out";
        return g;
    }
    // The vector lines of the T blocks (comments are D items).
    std::vector<std::size_t> starts;
    bool in_block = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!in_block && line.rfind("TP", 0) == 0) in_block = true;
        else if (in_block && line.rfind("$", 0) == 0) in_block = false;
        else if (in_block && !line.empty() && line[0] != 'D') starts.push_back(at);
        at = end + 1;
    }
    g.vectors = static_cast<int>(starts.size());
    const std::string program = VECGRADE_PROGRAM;
    const std::string devices = fs::path(program).parent_path().string();
    for (int round = 0; round <= g.vectors; ++round) {
        std::ofstream(out, std::ios::binary | std::ios::trunc) << text;
        std::string cmd = "cd '" + dir.string() + "' && VOLMDEV='" + devices + "' '" + program + "' -I" + base +
                          ".out -L/dev/null -UC --V </dev/null >grade.txt 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            g.problem = "VECGRADE failed:\n" + slurp(dir / "grade.txt");
            return g;
        }
        std::string log = slurp(dir / "grade.txt");
        if (log.find(" fails\n") == std::string::npos) return g;
        // "[vector:pin index] failed (expected != got)", the pin index from 0
        std::size_t named = 0;
        for (std::size_t at = log.find("] failed ("); at != std::string::npos; at = log.find("] failed (", at + 1)) {
            std::size_t open = log.rfind('[', at), colon = log.find(':', open);
            int v = std::stoi(log.substr(open + 1, colon - open - 1));
            int pin = std::stoi(log.substr(colon + 1, at - colon - 1)) + 1;
            if (v < 1 || v > g.vectors) {
                g.problem = "VECGRADE names vector " + std::to_string(v) + ":\n" + log;
                return g;
            }
            std::size_t line = starts[static_cast<std::size_t>(v - 1)];
            std::size_t half = (text.find(';', line) - line) / 2;
            text[line + half + static_cast<std::size_t>(pin - 1)] = 'X';
            g.failing.insert({v, pin});
            ++named;
        }
        if (named == 0) {
            g.problem = "a vector fails on no pin:\n" + log;
            return g;
        }
    }
    g.problem = "grading does not come to an end";
    return g;
}

// "row 22: TYPE0. (16) table H equations 0, TYPE1. (17) table L equations 1;
// row 23: ...", the disagreements row by row.
std::string describe(const std::vector<table_disagreement>& d, const pal_source& src) {
    std::string t;
    int row = 0;
    for (const auto& x : d) {
        t += x.row != row ? (t.empty() ? "row " : "; row ") + std::to_string(x.row) + ": " : std::string(", ");
        row = x.row;
        t += src.names[static_cast<std::size_t>(x.pin)] + " (" + std::to_string(x.pin) + ") table " + x.table +
             " equations " + x.equations;
    }
    return t;
}

std::set<std::pair<int, int>> rows_and_pins(const std::vector<table_disagreement>& d) {
    std::set<std::pair<int, int>> s;
    for (const auto& x : d) s.insert({x.row, x.pin});
    return s;
}

std::string joined(const std::vector<std::string>& items) {
    std::string t;
    for (const auto& i : items) t += "\n  " + i;
    return t;
}

class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_jedutil()) GTEST_SKIP() << "jedutil (Debian mame-tools) is not installed";
        work = fs::temp_directory_path() / ("pal2volm_chain_" + std::to_string(::getpid()));
        fs::create_directories(work);
    }
    void TearDown() override {
        if (!work.empty() && !HasFailure()) fs::remove_all(work);
    }
    fs::path work;
};

}  // namespace

TEST_F(Chain, SourcesForElevenPartsProgramTheirEquations) {
    std::set<std::string> parts;
    for (const auto& entry : fs::directory_iterator(PAL2VOLM_FIXTURES)) {
        if (entry.path().extension() != ".pal") continue;
        std::string name = entry.path().filename().string();
        pal_source src = read_pal_source(slurp(entry.path()));
        ASSERT_EQ(src.problem, "") << name;
        chain_run r = run_chain(entry.path(), work);
        ASSERT_TRUE(r.done) << name << "\n" << r.log;
        ASSERT_FALSE(r.jed.empty()) << name << "\n" << r.log;
        jedutil_view view = run_jedutil(r.jed.string(), "PAL" + src.part);
        ASSERT_TRUE(view.ran) << name << "\n" << view.text;
        std::vector<std::string> d = differences(src, view, r.jed);
        EXPECT_TRUE(d.empty()) << name << joined(d) << "\n" << view.text;
        parts.insert(src.part);
        if (slurp(entry.path()).find("FUNCTION TABLE") != std::string::npos) {
            // VECGRADE graded the function table: every vector passed.
            EXPECT_NE(r.log.find("VECGRADE"), std::string::npos) << name << "\n" << r.log;
            EXPECT_EQ(r.log.find(" fails\n"), std::string::npos) << name << "\n" << r.log;
            // The table is right: the source's own equations give every row
            // (which shows the simulation the corpus tables are held to).
            pal_table table = read_pal_table(slurp(entry.path()), src);
            ASSERT_EQ(table.problem, "") << name;
            EXPECT_FALSE(table.rows.empty()) << name;
            EXPECT_EQ(describe(check_pal_table(src, table), src), "") << name;
        }
    }
    EXPECT_GE(parts.size(), 10u);
}

TEST_F(Chain, RealSourcesTranslateToEquivalentFusesOrAreRefused) {
    fs::path corpus = fs::path(VOLM_SHARED_DIR) / "corpus" / "pal";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(corpus)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int programmed = 0, refused = 0;
    std::set<std::string> mismatched;
    std::map<std::string, chain_run> runs;  // by the name of the run's folder
    for (const fs::path& f : files) {
        std::string name = f.filename().string();
        chain_run r = run_chain(f, work);
        runs[r.dir.filename().string()] = r;
        std::string verdict;
        if (!r.done) {
            // Refused: the first numbered message says why.
            std::istringstream lines(r.log);
            std::string line;
            while (std::getline(lines, line))
                if (line.find("Error") != std::string::npos || line.find("error:") != std::string::npos) {
                    verdict = line;
                    break;
                }
            EXPECT_NE(verdict, "") << name << "\n" << r.log;
            ++refused;
            std::cout << "[ refused    ] " << name << ": " << verdict << "\n";
            continue;
        }
        pal_source src = read_pal_source(slurp(f));
        ASSERT_EQ(src.problem, "") << name;
        ASSERT_FALSE(r.jed.empty()) << name << "\n" << r.log;
        jedutil_view view = run_jedutil(r.jed.string(), "PAL" + src.part);
        ASSERT_TRUE(view.ran) << name << "\n" << view.text;
        std::vector<std::string> d = differences(src, view, r.jed);
        if (!d.empty()) {
            mismatched.insert(r.dir.filename().string());
            std::cout << "[ MISMATCH   ] " << name << ":" << joined(d) << "\n";
            continue;
        }
        ++programmed;
        std::cout << "[ programmed ] " << name << ": PAL" << src.part << ", " << src.equations.size()
                  << " equations equivalent\n";
        // The function table: VECGRADE fails exactly the rows, and in them the
        // pins, where the source's own equations do not give what its table
        // says, i.e. where the source's table is wrong. Where the equations
        // leave a pin to the registers' power-up state (before the rows have
        // set them), VECGRADE's own start state decides: those places are
        // only counted.
        pal_table table = read_pal_table(slurp(f), src);
        if (!table.present) continue;
        ASSERT_EQ(table.problem, "") << name;
        std::set<std::pair<int, int>> open_places;
        std::vector<table_disagreement> slips = check_pal_table(src, table, &open_places);
        grading g = grade_every_vector(r.dir, r.stem);
        ASSERT_EQ(g.problem, "") << name;
        EXPECT_EQ(g.vectors, static_cast<int>(table.rows.size())) << name;
        std::set<std::pair<int, int>> judged;
        for (const auto& place : g.failing)
            if (!open_places.count(place)) judged.insert(place);
        EXPECT_EQ(judged, rows_and_pins(slips)) << name << "\n  source table: " << describe(slips, src);
        if (judged.size() < g.failing.size())
            std::cout << "[ power-up   ] " << name << ": " << g.failing.size() - judged.size()
                      << " failing places are left to the registers' state at power-up\n";
        if (slips.empty())
            std::cout << "[ graded     ] " << name << ": all " << g.vectors << " vectors of the table pass\n";
        else
            std::cout << "[ table      ] " << name << ": of " << g.vectors << " vectors VECGRADE fails those where "
                      << "the source's table differs from its own equations: " << describe(slips, src) << "\n";
    }
    std::cout << programmed << " programmed, " << refused << " refused, " << mismatched.size()
              << " programmed with a difference\n";
    EXPECT_EQ(programmed + refused + static_cast<int>(mismatched.size()), static_cast<int>(files.size()));
    // A source the chain programs differently from what it says is a fault
    // of the chain; the ones known are listed with their cause. Any other
    // difference fails; a known one that has been mended is only reported.
    const std::set<std::string> known = {
        // REDUCE without reduction (the translated module's flag -r0) keeps
        // the later of two opposite literals in a product, so the source's
        // always-false term /QD * QA * QD is programmed as QD * QA.
        "44902A",
    };
    for (const std::string& m : mismatched) EXPECT_TRUE(known.count(m)) << m << " is programmed differently";
    // The sources written the way their makers wrote them: PAL2VOLM takes
    // each with its warnings, at the file's lines, and programs those that
    // hold no slip of their own (checked above with the others). u415's
    // header has a UTF-8 "Ø": jedutil read its JEDEC file above.
    const struct {
        const char* run;
        std::vector<std::string> warnings;  // "FILE:LINE: Warning N"
        bool programmed;
    } tolerated[] = {
        {"D4-RCTLA", {"D4-RCTLA.palasm:1: Warning 720"}, true},
        {"D4-RRAS", {"D4-RRAS.palasm:1: Warning 720"}, true},
        {"D4-SCMDD", {"D4-SCMDD.palasm:1: Warning 720"}, true},
        {"D4-SCPYD", {"D4-SCPYD.palasm:1: Warning 720"}, true},
        {"D4-SADI", {"D4-SADI.palasm:1: Warning 720"}, false},    // BEO for /BE0
        {"D4-SADOD", {"D4-SADOD.palasm:1: Warning 720"}, false},  // "H.H" in a vector
        {"D4-STATB", {"D4-STATB.asm:103: Warning 722"}, true},
        {"u213", {"u213.pal:7: Warning 721"}, true},
        {"u718", {"u718.pal:7: Warning 721"}, true},
        {"u415", {"u415.pal:1: Warning 724", "u415.pal:61: Warning 722"}, true},
        {"u602", {"u602.pal:49: Warning 722"}, false},                          // a dangling "+"
        {"44801A", {"44801A.txt:19: Warning 723"}, false},                      // /BRQSO for /BRQ50
        {"44803A", {"44803A.txt:15: Warning 723", "44803A.txt:34: Warning 723"}, false},  // /CSEM twice
    };
    for (const auto& t : tolerated) {
        auto it = runs.find(t.run);
        ASSERT_NE(it, runs.end()) << t.run << " is not in the corpus";
        for (const std::string& w : t.warnings) EXPECT_NE(it->second.log.find(w), std::string::npos) << w << "\n" << it->second.log;
        EXPECT_EQ(it->second.done && !it->second.jed.empty(), t.programmed) << t.run << "\n" << it->second.log;
    }
    for (const std::string& k : known)
        if (!mismatched.count(k)) std::cout << "[ note       ] " << k << " is now programmed as written\n";
}
