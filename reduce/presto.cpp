#include "reduce/presto.h"

#include <algorithm>
#include <unordered_map>
#include <string>

#include "reduce/messages.h"
#include "reduce/minimum_cover.h"
#include "reduce/reduce_state.h"

namespace reduce {

namespace {

struct taken_record {
    output_record* record;
    int column;
    bool constant;  // a record of a lone number keeps its sum
};

bool is_constant_record(const output_record& record) {
    return record.vars.size() == 1 && record.vars[0] < 0;
}

// The input part of a term as a row, or false when the term is the constant
// 0 (N0 true, or N1 complemented). Constant literals place nothing.
bool term_row(const output_record& record, const cube_term& term, const std::vector<int>& input_keys,
              uint64_t* image) {
    for (std::size_t v = 0; v < record.vars.size(); ++v) {
        char c = term[v];
        if (c == '-') continue;
        int key = record.vars[v];
        if (key == key_one || key == key_zero) {
            bool value = (key == key_one) == (c == '1');
            if (!value) return false;
            continue;
        }
        auto it = std::lower_bound(input_keys.begin(), input_keys.end(), key);
        cube_cover::set_input(image, static_cast<int>(it - input_keys.begin()), c);
    }
    return true;
}

class presto_run {
public:
    presto_run(record_list& records, std::size_t first, std::size_t limit, covering_test& test) : test_(test) {
        for (std::size_t i = first; i < records.size() && i < first + limit; ++i) {
            output_record& record = *records[i];
            if (record.vars.empty()) internal_error(352);
            taken_.push_back({&record, output_count_, is_constant_record(record)});
            output_count_ += record.xor_flag ? 2 : 1;
            for (int key : record.vars) {
                if (key < 0) continue;
                auto it = std::lower_bound(input_keys_.begin(), input_keys_.end(), key);
                if (it == input_keys_.end() || *it != key) input_keys_.insert(it, key);
            }
        }
    }

    void run() {
        cube_cover working(static_cast<int>(input_keys_.size()), output_count_);
        if (!input_keys_.empty()) build(working);
        cube_cover reference = working;
        test_.begin_run(reference);
        iterate(working, reference);
        write_back(working);
    }

    // The fewest terms for every output column on its own; false (and
    // nothing changed) when the run has more inputs than the exact search
    // takes.
    exact_result run_exact() {
        if (input_keys_.size() > static_cast<std::size_t>(exact_input_limit)) return exact_result::too_wide;
        cube_cover working(static_cast<int>(input_keys_.size()), output_count_);
        if (!input_keys_.empty()) build(working);
        bool proven = true;
        write_back(exact_cover(working, proven));
        return proven ? exact_result::proven : exact_result::search_limit;
    }

private:
    void build(cube_cover& working) {
        if (output_count_ == 0) internal_error(395);
        // Rows by their input words: a hash of the words, then the rows
        // with that hash compared word for word.
        std::unordered_multimap<uint64_t, int> row_of_inputs;
        const auto input_words = static_cast<std::size_t>(working.input_words());
        const std::vector<uint64_t> blank = working.blank_row();
        std::vector<uint64_t> image;
        auto add_sum = [&](const output_record& record, cube_sum& sum, int column) {
            if (column >= output_count_) internal_error(332);
            row_of_inputs.reserve(row_of_inputs.size() + sum.size());
            for (const cube_term& term : sum) {
                image = blank;
                if (!term_row(record, term, input_keys_, image.data())) continue;
                uint64_t hash = 0;
                for (std::size_t w = 0; w < input_words; ++w) hash = (hash ^ image[w]) * 0x9E3779B97F4A7C15ull;
                int r = -1;
                for (auto [at, end] = row_of_inputs.equal_range(hash); at != end; ++at)
                    if (std::equal(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(input_words),
                                   working.row(at->second))) {
                        r = at->second;
                        break;
                    }
                if (r < 0) {
                    working.append_copy(image.data());
                    r = working.size() - 1;
                    row_of_inputs.emplace(hash, r);
                }
                working.set_output(working.row(r), column, true);
            }
            sum.clear();
        };
        for (taken_record& taken : taken_) {
            if (taken.constant) continue;
            add_sum(*taken.record, taken.record->first_sum, taken.column);
            if (taken.record->xor_flag) add_sum(*taken.record, taken.record->second_sum, taken.column + 1);
        }
    }

    void iterate(cube_cover& working, const cube_cover& reference) {
        int change_count = 1;
        while (change_count != 0) {
            change_count = 0;
            // Expand: free each literal of a row that stays inside the
            // original function.
            for (int r = 0; r < working.size(); ++r) {
                std::vector<uint64_t> candidate(working.row(r), working.row(r) + working.stride());
                for (int i = 0; i < working.inputs(); ++i) {
                    char c = cube_cover::input(candidate.data(), i);
                    if (c == '-') continue;
                    cube_cover::set_input(candidate.data(), i, '-');
                    if (test_.covered_by_reference(candidate.data(), reference)) {
                        cube_cover::set_input(working.row(r), i, '-');
                        ++change_count;
                    } else {
                        cube_cover::set_input(candidate.data(), i, c);
                    }
                }
            }
            // Reduce outputs: drop a row from every output the others cover.
            // Rows left without outputs leave the cover every so often (the
            // covering questions only look at rows of the output asked
            // about), so the later rows are asked about a shorter cover.
            //
            // A row whose copy (the same inputs) still feeds the output is
            // covered there by the copy: the rows feeding each output are
            // counted by their inputs, and such a question is put as one.
            const std::size_t input_bytes = static_cast<std::size_t>(working.input_words()) * sizeof(uint64_t);
            auto copy_key = [&](const uint64_t* image, int j) {
                std::string key(reinterpret_cast<const char*>(image), input_bytes);
                key.append(reinterpret_cast<const char*>(&j), sizeof j);
                return key;
            };
            std::unordered_map<std::string, int> feeding;
            feeding.reserve(static_cast<std::size_t>(working.size()));
            for (int r = 0; r < working.size(); ++r)
                for (int j = 0; j < working.outputs(); ++j)
                    if (working.output(working.row(r), j)) ++feeding[copy_key(working.row(r), j)];
            int dead = 0;
            for (int r = 0; r < working.size(); ++r) {
                std::vector<uint64_t> candidate(working.row(r), working.row(r) + working.stride());
                for (int j = 0; j < working.outputs(); ++j) {
                    if (!working.output(candidate.data(), j)) continue;
                    working.set_output(working.row(r), j, false);
                    int& rows_feeding = feeding[copy_key(candidate.data(), j)];
                    bool covered = rows_feeding > 1 ? test_.covered_by_copy(candidate.data(), working)
                                                    : test_.covered(candidate.data(), working);
                    if (covered) {
                        working.set_output(candidate.data(), j, false);
                        --rows_feeding;
                        ++change_count;
                    } else {
                        working.set_output(working.row(r), j, true);
                    }
                }
                // Every row after r still has its outputs: the dead ones
                // are r and rows before it.
                if (!working.has_output(working.row(r)) && ++dead > std::max(32, working.size() / 16)) {
                    working.remove_rows_without_outputs();
                    r -= dead;
                    dead = 0;
                }
            }
            working.remove_rows_without_outputs();
        }
    }

    // Rows of the result: the chosen primes of every column, a prime shared
    // by several columns on one row.
    static cube_cover exact_cover(const cube_cover& working, bool& proven) {
        const int inputs = working.inputs();
        cube_cover result(inputs, working.outputs());
        std::vector<small_cube> row_cubes;
        for (int j = 0; j < working.outputs(); ++j) {
            truth_table function(inputs > 6 ? std::size_t{1} << (inputs - 6) : 1, 0);
            for (int r = 0; r < working.size(); ++r) {
                if (!working.output(working.row(r), j)) continue;
                small_cube cube;
                for (int i = 0; i < inputs; ++i) {
                    char c = cube_cover::input(working.row(r), i);
                    if (c == '-') continue;
                    cube.care |= 1u << i;
                    if (c == '1') cube.value |= 1u << i;
                }
                truth_table minterms = cube_minterms(cube, inputs);
                for (std::size_t w = 0; w < function.size(); ++w) function[w] |= minterms[w];
            }
            bool column_proven = true;
            std::vector<small_cube> cover = minimum_cover(function, inputs, &column_proven);
            proven = proven && column_proven;
            for (const small_cube& cube : cover) {
                auto at = std::find(row_cubes.begin(), row_cubes.end(), cube);
                if (at == row_cubes.end()) {
                    std::vector<uint64_t> image = result.blank_row();
                    for (int i = 0; i < inputs; ++i)
                        if (cube.care >> i & 1u) cube_cover::set_input(image.data(), i, cube.value >> i & 1u ? '1' : '0');
                    result.append_copy(image.data());
                    row_cubes.push_back(cube);
                    at = row_cubes.end() - 1;
                }
                result.set_output(result.row(static_cast<int>(at - row_cubes.begin())), j, true);
            }
        }
        return result;
    }

    // Appends the row as a term over the record's variables.
    void append_term(const cube_cover& working, const uint64_t* image, output_record& record, cube_sum& sum) {
        if (record.vars.empty()) internal_error(597);
        cube_term term(record.vars.size(), '-');
        std::size_t v = 0;
        for (int i = 0; i < working.inputs(); ++i) {
            char c = cube_cover::input(image, i);
            int key = input_keys_[static_cast<std::size_t>(i)];
            while (v < record.vars.size() && record.vars[v] < key) ++v;
            bool present = v < record.vars.size() && record.vars[v] == key;
            if (c == '-') continue;
            if (!present) internal_error(361);
            term[v] = c;
        }
        sum.push_back(std::move(term));
    }

    // The constant a sum that ended empty stands for: 1 when a row without
    // literals feeds its column, 0 when no row does.
    static bool column_is_one(const cube_cover& working, int column) {
        for (int r = 0; r < working.size(); ++r)
            if (working.output(working.row(r), column) && working.all_inputs_free(working.row(r))) return true;
        return false;
    }

    // Adds a constant key to the variables of an exclusive-OR record,
    // widening the terms of both sums, and returns its position.
    static std::size_t add_constant_key(output_record& record, int key) {
        int position = var_position(record.vars, key);
        if (position >= 0) return static_cast<std::size_t>(position);
        auto it = std::lower_bound(record.vars.begin(), record.vars.end(), key);
        auto at = static_cast<std::size_t>(it - record.vars.begin());
        record.vars.insert(it, key);
        for (cube_sum* sum : {&record.first_sum, &record.second_sum})
            for (cube_term& term : *sum) term.insert(term.begin() + static_cast<std::ptrdiff_t>(at), '-');
        return at;
    }

    void write_back(const cube_cover& working) {
        for (int r = 0; r < working.size(); ++r) {
            const uint64_t* image = working.row(r);
            if (working.all_inputs_free(image)) continue;
            for (taken_record& taken : taken_) {
                if (taken.constant) continue;
                if (working.output(image, taken.column))
                    append_term(working, image, *taken.record, taken.record->first_sum);
                if (taken.record->xor_flag) {
                    if (taken.column + 1 >= output_count_) internal_error(360);
                    if (working.output(image, taken.column + 1))
                        append_term(working, image, *taken.record, taken.record->second_sum);
                }
            }
        }
        for (taken_record& taken : taken_) {
            if (taken.constant) continue;
            output_record& record = *taken.record;
            if (!record.xor_flag) {
                if (!record.first_sum.empty()) continue;
                int key = column_is_one(working, taken.column) ? key_one : key_zero;
                record.vars.assign(1, key);
                record.first_sum.assign(1, cube_term("1"));
                continue;
            }
            // An exclusive-OR record keeps its variables, which both sums
            // share; a constant sum becomes a term on the constant's key.
            for (int side = 0; side < 2; ++side) {
                cube_sum& sum = side == 0 ? record.first_sum : record.second_sum;
                if (!sum.empty()) continue;
                int key = column_is_one(working, taken.column + side) ? key_one : key_zero;
                std::size_t at = add_constant_key(record, key);
                cube_term term(record.vars.size(), '-');
                term[at] = '1';
                sum.push_back(std::move(term));
            }
        }
    }

    covering_test& test_;
    std::vector<taken_record> taken_;
    std::vector<int> input_keys_;
    int output_count_ = 0;
};

}  // namespace

void minimise_records(record_list& records, std::size_t first, std::size_t limit, covering_test& test) {
    presto_run(records, first, limit, test).run();
}

namespace {
covering_test* chosen_test = nullptr;
}

void set_covering_test(covering_test* test) { chosen_test = test; }

void minimise_records(record_list& records, std::size_t first, std::size_t limit) {
    if (chosen_test) {
        minimise_records(records, first, limit, *chosen_test);
        return;
    }
    containment_test test;
    minimise_records(records, first, limit, test);
}

void minimise_block(record_list& records) { minimise_records(records, 0, whole_block_limit); }

namespace {
std::size_t term_count(const output_record& record) { return record.first_sum.size() + record.second_sum.size(); }
}  // namespace

exact_result minimise_exact(record_list& records, std::size_t index) {
    containment_test test;
    record_list presto;
    presto.push_back(std::make_unique<output_record>(*records[index]));
    exact_result result = presto_run(records, index, 1, test).run_exact();
    if (result == exact_result::proven) return result;
    // Without a proof PRESTO's cover stands beside the search's best.
    minimise_records(presto, 0, 1);
    if (result == exact_result::too_wide || term_count(*presto[0]) < term_count(*records[index]))
        records[index] = std::move(presto[0]);
    return result;
}

}  // namespace reduce
