// The fast containment test against the literal minterm enumeration: on
// generated blocks the minimiser gives identical records with either, and
// every minimised output is its input function on every input combination.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "minterm_cover_test.h"
#include "passlib/pass_framework.h"
#include "reduce/presto.h"

namespace {

using reduce::cube_sum;
using reduce::cube_term;
using reduce::output_record;
using reduce::record_list;

// Of five picks two leave the column free, one asks for 0 and two for 1. Columns before
// first_signal stay free, which keeps this sum out of a constant's column. Terms may repeat, and
// one may come out wholly free, which makes the sum true everywhere.
cube_sum random_sum(std::mt19937& random, std::size_t width, std::size_t first_signal, int terms) {
    cube_sum sum;
    for (int t = 0; t < terms; ++t) {
        cube_term term(width, '-');
        for (std::size_t v = first_signal; v < width; ++v) {
            unsigned pick = random() % 5;
            term[v] = pick < 2 ? '-' : pick == 2 ? '0' : '1';
        }
        sum.push_back(term);
    }
    return sum;
}

// A block of 1 to 8 records over `inputs` signals (keys 10, 12, 14, ...),
// exclusive-OR records and constant records among them.
record_list random_block(std::mt19937& random, int inputs) {
    record_list block;
    int records = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < records; ++i) {
        auto r = std::make_unique<output_record>();
        r->output_signal = 100 + i;
        // Kind 0 is a constant record, 1 an exclusive OR of two random sums, 2 an exclusive OR
        // with a lone constant, and 3 to 9 are plain sums.
        unsigned kind = random() % 10;
        if (kind == 0) {
            // The single column stands for the constant's key and its literal is '1', so the
            // record is true for key_one and false for key_zero.
            r->vars = {random() % 2 ? reduce::key_one : reduce::key_zero};
            r->first_sum = {"1"};
            block.push_back(std::move(r));
            continue;
        }
        for (int k = 0; k < inputs; ++k)
            if (random() % 4 != 0) r->vars.push_back(10 + 2 * k);
        // A signal is left out one time in four, so a record could end up without columns; the
        // first signal then stands in.
        if (r->vars.empty()) r->vars.push_back(10);
        r->xor_flag = kind <= 2;
        std::size_t first_signal = 0;
        int constant = 0;
        if (r->xor_flag && kind == 2) {
            // One sum a lone number beside the signals of the other.
            constant = random() % 2 ? reduce::key_one : reduce::key_zero;
            // The constant's column goes in front before width is taken, so terms and vars have
            // the same length. The first sum leaves column 0 free, and the second is one term that
            // fixes it alone: "1--" with two signals.
            r->vars.insert(r->vars.begin(), constant);
            first_signal = 1;
        }
        std::size_t width = r->vars.size();
        r->first_sum = random_sum(random, width, first_signal, 1 + static_cast<int>(random() % 7));
        if (r->xor_flag) {
            if (constant != 0) {
                cube_term term(width, '-');
                term[0] = '1';
                r->second_sum = {term};
            } else {
                r->second_sum = random_sum(random, width, first_signal, 1 + static_cast<int>(random() % 5));
            }
        }
        block.push_back(std::move(r));
    }
    return block;
}

// Deep copies, because the minimiser changes records in place: both runs need the same start, and
// the original must survive for the comparison.
record_list copy_block(const record_list& block) {
    record_list copy;
    for (const auto& r : block) copy.push_back(std::make_unique<output_record>(*r));
    return copy;
}

// An empty sum is false and a term of free columns alone is true. A key that is not a constant
// picks bit (key - 10) / 2 of values, so key 14 reads bit 2, in step with the keys random_block
// gives out.
bool eval_sum(const std::vector<int>& vars, const cube_sum& sum, unsigned values) {
    for (const cube_term& term : sum) {
        bool product = true;
        for (std::size_t v = 0; v < vars.size() && product; ++v) {
            if (term[v] == '-') continue;
            bool value;
            if (vars[v] == reduce::key_one) value = true;
            else if (vars[v] == reduce::key_zero) value = false;
            else value = (values >> ((vars[v] - 10) / 2)) & 1u;
            product = value == (term[v] == '1');
        }
        if (product) return true;
    }
    return false;
}

bool eval_record(const output_record& r, unsigned values) {
    bool v = eval_sum(r.vars, r.first_sum, values);
    return r.xor_flag ? v != eval_sum(r.vars, r.second_sum, values) : v;
}

// Terms keep their stored order, so the same terms in another order count as a different cover. A
// record reads like "vars 10 12 | 1- ^ -0".
std::string describe(const record_list& block) {
    std::ostringstream text;
    for (const auto& r : block) {
        text << "vars";
        for (int k : r->vars) text << ' ' << k;
        text << " |";
        for (const auto& t : r->first_sum) text << ' ' << t;
        if (r->xor_flag) {
            text << " ^";
            for (const auto& t : r->second_sum) text << ' ' << t;
        }
        text << '\n';
    }
    return text.str();
}

TEST(PrestoOracle, FastAndMintermCoveringTestsGiveIdenticalCovers) {
    std::ostringstream quiet;
    passlib::set_err(&quiet);
    // The fixed seed repeats the same blocks on each run, so the block number in a failure is
    // enough to find it again.
    std::mt19937 random(31337);
    for (int i = 0; i < 4000; ++i) {
        // Mostly small blocks; every tenth one wide, where the minterm
        // enumeration gets expensive.
        int inputs = i % 10 == 0 ? 9 + static_cast<int>(random() % 4) : 2 + static_cast<int>(random() % 7);
        record_list original = random_block(random, inputs);
        record_list fast = copy_block(original), literal = copy_block(original);
        // Every third block is minimised record by record, with the same two test objects serving
        // all its calls; the others go through as whole blocks.
        bool per_record = i % 3 == 0;
        minterm_oracle::minterm_covering_test oracle;
        reduce::containment_test containment;
        if (per_record) {
            for (std::size_t r = 0; r < fast.size(); ++r) {
                reduce::minimise_records(fast, r, 1, containment);
                reduce::minimise_records(literal, r, 1, oracle);
            }
        } else {
            reduce::minimise_records(fast, 0, reduce::whole_block_limit, containment);
            reduce::minimise_records(literal, 0, reduce::whole_block_limit, oracle);
        }
        ASSERT_EQ(describe(fast), describe(literal)) << "block " << i << "\n" << describe(original);
        // Two equal covers could still be equally wrong, so the result is also evaluated against
        // the untouched original. With at most 12 inputs that is up to 4096 combinations a record.
        for (std::size_t r = 0; r < fast.size(); ++r)
            for (unsigned values = 0; values < (1u << inputs); ++values)
                ASSERT_EQ(eval_record(*fast[r], values), eval_record(*original[r], values))
                    << "block " << i << " record " << r << "\n" << describe(original) << describe(fast);
    }
    // quiet is local to the test, so the error stream must not go on pointing to it.
    passlib::set_err(nullptr);
}

// Blocks of 17 to 26 inputs, where the truth tables of the reference are
// big: the answers are those of the tautology check on the cofactored
// cover, which the minterm enumeration stands behind on the narrow blocks.
class tautology_only_test : public reduce::containment_test {
public:
    // Nothing is prepared when a run begins, because the override below hands the reference
    // straight to covered.
    void begin_run(const reduce::cube_cover&) override {}
    bool covered_by_reference(const uint64_t* row, const reduce::cube_cover& reference) override {
        return covered(row, reference);
    }
};

TEST(PrestoOracle, WideBlocksGiveTheCoversOfTheTautologyCheck) {
    std::ostringstream quiet;
    passlib::set_err(&quiet);
    std::mt19937 random(4711);
    for (int i = 0; i < 60; ++i) {
        // Widths run from 17 to 26, six blocks of each. The results are compared as text alone:
        // evaluating 26 inputs would take 67108864 combinations a record.
        int inputs = 17 + i % 10;
        record_list original = random_block(random, inputs);
        record_list tables = copy_block(original), tautology = copy_block(original);
        reduce::containment_test containment;
        tautology_only_test plain;
        reduce::minimise_records(tables, 0, reduce::whole_block_limit, containment);
        reduce::minimise_records(tautology, 0, reduce::whole_block_limit, plain);
        ASSERT_EQ(describe(tables), describe(tautology)) << "block " << i << "\n" << describe(original);
    }
    passlib::set_err(nullptr);
}

}  // namespace
