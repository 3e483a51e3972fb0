// Covers of multiple-output cubes as the PRESTO minimiser holds them: every
// row has an input part (one position per input column: '0', '1' or '-')
// and an output part (one bit per output column). Rows live in one flat
// array of words, so the covering tests run on word operations.
//
// An input position takes two bits: bit 0 "may be 0", bit 1 "may be 1";
// so '0' is 01, '1' is 10 and '-' is 11. Unused positions of the last word
// are 11. A row contains a cube when (row & cube) == cube; two rows meet
// when no position of (a & b) is 00.
#pragma once

#include <cstdint>
#include <vector>

#include "passlib/pass_framework.h"

namespace reduce {

constexpr uint64_t low_bits = 0x5555555555555555ull;

class cube_cover : passlib::counted {
public:
    cube_cover(int inputs, int outputs);

    int inputs() const { return inputs_; }
    int outputs() const { return outputs_; }
    int input_words() const { return input_words_; }
    int output_words() const { return output_words_; }
    // Words of one row: the input words, then the output words.
    int stride() const { return input_words_ + output_words_; }
    int size() const { return static_cast<int>(data_.size() / static_cast<std::size_t>(stride())); }

    uint64_t* row(int r) { return data_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride()); }
    const uint64_t* row(int r) const {
        return data_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(stride());
    }

    void append_copy(const uint64_t* source);
    // Unlinks every row without an output, keeping the order of the others.
    void remove_rows_without_outputs();
    // A fresh row image (stride words) with every input '-' and no output.
    std::vector<uint64_t> blank_row() const;

    // Row image accessors (for any stride-word image of this cover's shape).
    static char input(const uint64_t* row, int column);
    static void set_input(uint64_t* row, int column, char value);
    bool output(const uint64_t* row, int column) const;
    void set_output(uint64_t* row, int column, bool value) const;
    bool has_output(const uint64_t* row) const;
    bool all_inputs_free(const uint64_t* row) const;

private:
    int inputs_, outputs_, input_words_, output_words_;
    std::vector<uint64_t> data_;
};

// Decides whether a row's input part lies inside the union of the cover's
// rows for every output the row has.
class covering_test {
public:
    virtual ~covering_test() = default;
    virtual bool covered(const uint64_t* row, const cube_cover& cover) = 0;
    // A run of the minimiser announces its reference cover, which does not
    // change during the run, before asking about it.
    virtual void begin_run(const cube_cover& reference) { (void)reference; }
    virtual bool covered_by_reference(const uint64_t* row, const cube_cover& reference) {
        return covered(row, reference);
    }
    // The same question when the caller knows that rows of the cover with
    // the same input part feed every output of `row` (so the answer is
    // yes); a test may answer it without looking.
    virtual bool covered_by_copy(const uint64_t* row, const cube_cover& cover) { return covered(row, cover); }
};

// The exact fast test: single-row containment first, then a tautology check
// of the cover cofactored by the row (unate reduction, splitting on the most
// binate column, truth tables of 64 bits for six columns or fewer).
//
// The reference cover is also held as one truth table per output while the
// tables take at most 2^20 words in all (up to 26 inputs; 20 inputs for 16
// outputs), so that a question about it is a look at the words the row
// spans. The tables' cost doubles with each input from a small base, so the
// time grows smoothly with the width instead of stepping up to the
// tautology check at one width.
class containment_test : public covering_test {
public:
    bool covered(const uint64_t* row, const cube_cover& cover) override;
    bool covered_by_copy(const uint64_t* row, const cube_cover& cover) override;
    void begin_run(const cube_cover& reference) override;
    bool covered_by_reference(const uint64_t* row, const cube_cover& reference) override;

    static constexpr int table_input_limit = 26;
    static constexpr std::size_t table_word_budget = std::size_t{1} << 20;

private:
    bool tautology(std::size_t begin, std::size_t count, int words, int depth);
    std::vector<uint64_t> scratch_;
    std::vector<uint64_t> fixed_;
    // Truth tables of the reference cover: `table_words_` words per output.
    std::vector<uint64_t> tables_;
    std::size_t table_words_ = 0;
    bool have_tables_ = false;
};

}  // namespace reduce
