// Test vectors as VECGRADE holds them: one byte per device pin, the low
// four bits the applied value code and the high four bits the expected
// code, over one flat array per list (no allocation per vector once a list
// has grown).
#pragma once

#include <cstdint>
#include <vector>

#include "passlib/pass_framework.h"

namespace vecgrade {

// Pin value codes, indexing value_chars.
enum code : uint8_t {
    c_0 = 0, c_1 = 1, c_x = 2, c_z = 3, c_c = 4, c_p = 5, c_k = 6, c_h = 7, c_l = 8,
};
constexpr const char value_chars[] = "01XZCPKHL";

inline uint8_t applied(uint8_t v) { return v & 0x0f; }
inline uint8_t expected(uint8_t v) { return v >> 4; }
inline uint8_t pack(uint8_t applied_code, uint8_t expected_code) {
    return static_cast<uint8_t>(applied_code | (expected_code << 4));
}
inline char value_char(uint8_t c) { return c < 9 ? value_chars[c] : '?'; }

// A list of vectors of one device: the user's list or the generated one.
class vector_list : passlib::counted {
public:
    explicit vector_list(int pins = 0) : pins_(pins) {}
    void reset(int pins) {
        pins_ = pins;
        values_.clear();
        numbers_.clear();
    }
    int pins() const { return pins_; }
    int count() const { return static_cast<int>(numbers_.size()); }
    bool empty() const { return numbers_.empty(); }

    // Room for `more` vectors beyond those held, so that appending them
    // moves nothing.
    void reserve_more(std::size_t more) {
        values_.reserve(values_.size() + more * static_cast<std::size_t>(pins_));
        numbers_.reserve(numbers_.size() + more);
    }
    // Appends a vector of all-X pins with the given sequence number and
    // returns its pin bytes.
    uint8_t* append(int number) {
        values_.resize(values_.size() + static_cast<std::size_t>(pins_), pack(c_x, c_x));
        numbers_.push_back(number);
        return row(count() - 1);
    }
    uint8_t* row(int i) { return values_.data() + static_cast<std::size_t>(i) * pins_; }
    const uint8_t* row(int i) const { return values_.data() + static_cast<std::size_t>(i) * pins_; }
    int number(int i) const { return numbers_[static_cast<std::size_t>(i)]; }
    void set_number(int i, int n) { numbers_[static_cast<std::size_t>(i)] = n; }

    // Drops vector i and every vector after it.
    void truncate(int i) {
        values_.resize(static_cast<std::size_t>(i) * pins_);
        numbers_.resize(static_cast<std::size_t>(i));
    }
    void clear() { truncate(0); }

private:
    int pins_;
    std::vector<uint8_t> values_;
    std::vector<int> numbers_;
};

}  // namespace vecgrade
