/*
 * Turns a device description and its fuse map into a pin-and-term model, then plays test vectors
 * through it one at a time. build decides whether the part can be modelled, numbers its product
 * terms and sorts the pins into the lists each phase walks. simulate then sets the array columns
 * from the vector, lets terms and outputs settle, and, when a clock edge or preload pulse was
 * counted, clocks the registers and settles again. Columns, registers and pin levels carry over,
 * so vectors must run in order after a power_up. compute_expected writes the settled outputs back
 * as expected codes.
 */
#include "vecgrade/test_model.h"

#include <algorithm>
#include <bit>
#include <ostream>

#include "passlib/pass_framework.h"
#include "vecgrade/messages.h"

namespace vecgrade {

using passlib::feature;
using passlib::pin_kind;
using passlib::storage_kind;

// ---------------------------------------------------------------- building

bool test_model::fuse_selects(int32_t fuse, int sense) const {
    bool is_intact = intact(fuse);
    return (is_intact && sense == 0) || (!is_intact && sense == 1);
}

// Gives the line the next term number and packs its row of fuses into words_ words, where a set
// bit means that the term reads that column. The four vectors grow together, so one id serves them
// all, scaled by words_ for term_mask_. columns_ and words_ must be set and the row must lie
// inside the fuse map; neither is checked here.
int test_model::add_term(long first_fuse) {
    int id = static_cast<int>(term_first_.size());
    term_first_.push_back(static_cast<int>(first_fuse));
    for (int w = 0; w < words_; ++w) term_mask_.push_back(0);
    // Taken after the pushes, which may move the storage. With two words per term, column 70 of
    // term 3 lands in word 7, bit 6.
    uint64_t* mask = term_mask_.data() + static_cast<std::size_t>(id) * words_;
    for (int c = 0; c < columns_; ++c)
        if (fuses_[first_fuse + c]) mask[c >> 6] |= uint64_t{1} << (c & 63);
    status_.push_back(status_low);
    scratch_.push_back(status_low);
    return id;
}

bool test_model::build(const passlib::device_description& device, const uint8_t* fuses) {
    *this = test_model{};
    // Only the addresses are kept, so the fuse map and the description must outlive the model's
    // use of them.
    fuses_ = fuses;
    device_ = &device;
    fuse_count_ = device.fuse_count;
    if (device.kind == 'R' || device.kind == 'F') return refuse();
    constexpr uint32_t modelled_features =
        passlib::feature_mask(feature::pin_group_marks) | passlib::feature_mask(feature::register_bypass) |
        passlib::feature_mask(feature::shared_register_select) | passlib::feature_mask(feature::input_cell_fuses);
    if (device.features & ~modelled_features) return refuse();
    if (device.arrays.empty()) return refuse();
    for (const passlib::fuse_array& a : device.arrays)
        if (a.array_kind == 'R' || a.array_kind == 'I' || a.array_kind == 'W') return refuse();

    const passlib::fuse_array& main = device.arrays.front();
    columns_ = main.row_length;
    if (columns_ <= 0) return refuse();
    // Rounded up: 64 columns take one word, 65 take two. The fast paths further down need exactly
    // one word.
    words_ = (columns_ + 63) / 64;
    fault_slots_ = main.last_fuse + 1;
    if (fault_slots_ <= 0 || fault_slots_ > fuse_count_) return refuse();
    andin_.assign(static_cast<std::size_t>(words_), 0);

    const int np = device.pin_count;
    pins_.assign(static_cast<std::size_t>(np), model_pin{});
    column_pin_.assign(static_cast<std::size_t>(columns_), np);

    // A product line must lie wholly inside the fuse map.
    auto line_fits = [&](long first) { return first >= 0 && first + columns_ <= fuse_count_; };
    auto all_intact = [&](long first) {
        for (int c = 0; c < columns_; ++c)
            if (!fuses_[first + c]) return false;
        return true;
    };
    auto pin_index = [&](int number) { return number >= 1 && number <= np ? number - 1 : -1; };

    bool reset_known = false, preset_known = false;
    long reset_fuse = -1, preset_fuse = -1;

    for (int i = 0; i < np; ++i) {
        const passlib::pin_description& d = device.pins[static_cast<std::size_t>(i)];
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        switch (d.pin_kind) {
        case pin_kind::input: p.type = t_inp; break;
        case pin_kind::output: p.type = t_out; break;
        case pin_kind::bidirectional: p.type = t_io; break;
        case pin_kind::clock:
        case pin_kind::clock_2: p.type = t_clk; break;
        case pin_kind::clock_input: p.type = t_clk_inp; break;
        case pin_kind::enable: p.type = t_ena; break;
        case pin_kind::ground:
        case pin_kind::supply:
        case pin_kind::not_connected: p.type = 0; break;
        default: return refuse();
        }

        if (d.pin_kind == pin_kind::input || d.pin_kind == pin_kind::clock_input ||
            d.pin_kind == pin_kind::bidirectional) {
            const passlib::input_path& in = d.input_path;
            if (in.true_column < 0 || in.true_column >= columns_ || in.complement_column < 0 ||
                in.complement_column >= columns_)
                return refuse();
            p.col_true = in.true_column;
            p.col_comp = in.complement_column;
            column_pin_[static_cast<std::size_t>(p.col_true)] = i;
            column_pin_[static_cast<std::size_t>(p.col_comp)] = i;
            bool registered = false;
            switch (in.storage.storage_kind) {
            case storage_kind::none: break;
            case storage_kind::registered: registered = true; break;
            case storage_kind::fuse_register:
                registered = fuse_selects(in.storage.select_fuse, in.storage.select_sense);
                break;
            default: return refuse();
            }
            if (registered) {
                p.type |= t_ireg;
                p.clock_pin = pin_index(in.storage.reg.pins[4]);
                // The register feeds the pin's own columns, so the array sees the held value in
                // place of the pin. The first feedback column gets the register inverted, and the
                // register therefore stores the pin level inverted: a 1 is held as 0 and read as 1
                // on the true column.
                p.fb_first = p.col_true;
                p.fb_second = p.col_comp;
                if (in.storage.reg.type == passlib::register_type::l) flags_ |= m_input_latches;
                else if (in.storage.reg.type != passlib::register_type::d) return refuse();
            }
        }

        // An i/o cell whose input-cell fuse is blown is a plain input: its
        // product lines and enable reach no pin.
        if (d.pin_kind == pin_kind::bidirectional && device.has_feature(feature::input_cell_fuses)) {
            // The four values act as first pin number, pin count, first fuse and fuse step. With
            // 12, 8, 2000 and 1, pin 14 lies in the range 12 to 19 and its fuse is 2000 + 2 * 1 =
            // 2002.
            const auto& v = device.values_of(feature::input_cell_fuses);
            int number = i + 1;
            if (number >= v[0] && number < v[0] + v[1] &&
                !intact(v[2] + static_cast<long>(number - v[0]) * v[3])) {
                p.type = t_inp;
                const passlib::output_path& out = d.output_path;
                int lines = out.term_group.term_count + static_cast<int>(out.term_group.second_term_count);
                for (int k = 0; k < lines; ++k) clear_term(out.terms.fuse + static_cast<long>(k) * columns_);
                continue;
            }
        }

        if (d.pin_kind == pin_kind::output || d.pin_kind == pin_kind::bidirectional) {
            const passlib::output_path& out = d.output_path;
            if (out.terms.letter != passlib::term_letter::t) return refuse();
            long first = out.terms.fuse;
            const passlib::term_group& g = out.term_group;
            // First fuses of the lines that may drive the pin. split stays -1 for a single sum;
            // otherwise it is the index in this list where the second XOR operand begins.
            std::vector<long> lines;
            int split = -1;
            auto take = [&](int count) {
                for (int k = 0; k < count; ++k) lines.push_back(first + static_cast<long>(lines.size()) * columns_);
            };
            auto skip = [&](int count) {
                // Lines of the group that are not connected to the output.
                long base = first + static_cast<long>(lines.size()) * columns_;
                for (int k = 0; k < count; ++k) clear_term(base + static_cast<long>(k) * columns_);
            };
            int first_count = g.term_count, second_count = static_cast<int>(g.second_term_count);
            if (first_count < 0 || second_count < 0) return refuse();
            switch (g.kind) {
            case passlib::term_group_kind::single: take(first_count); break;
            case passlib::term_group_kind::xor_sums:
                take(first_count);
                split = first_count;
                take(second_count);
                break;
            case passlib::term_group_kind::fuse_xor:
                // The second selector fuse is tested first and wins: intact, it gives the XOR of
                // two sums whatever the first fuse says. Otherwise an intact first fuse joins both
                // groups into one sum, and with both blown only the first group counts.
                if (intact(g.selector_fuse + 1)) {
                    take(first_count);
                    split = first_count;
                    take(second_count);
                } else if (intact(g.selector_fuse)) {
                    take(first_count + second_count);
                } else {
                    take(first_count);
                    skip(second_count);
                }
                break;
            case passlib::term_group_kind::selected:
            case passlib::term_group_kind::fuse_pairs: {
                // Two fuses per line decide whether it is connected: with 2000 in value_1, the
                // third line looks at 2004 and 2005. A line is taken only when the two differ in
                // the direction value_3 asks for, so a pair both intact or both blown leaves it
                // out.
                long pair = g.value_1;
                for (int k = 0; k < first_count; ++k, pair += 2) {
                    long line = first + static_cast<long>(k) * columns_;
                    bool a = intact(pair), b = intact(pair + 1);
                    bool taken = g.value_3 != 0 ? (!a && b) : (a && !b);
                    if (taken) lines.push_back(line);
                    else clear_term(line);
                }
                break;
            }
            }
            // The sum's terms get consecutive ids from here. The enable term is added only after
            // this loop; adding it inside would break the range of ids that the phases walk.
            p.term_begin = terms();
            int kept_before_split = 0;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (!line_fits(lines[k])) return refuse();
                if (all_intact(lines[k])) {  // always LOW: no part of the sum
                    clear_term(lines[k]);
                    continue;
                }
                add_term(lines[k]);
                ++p.term_count;
                // Dropped lines shift the split, so it is recounted in kept terms: with a split of
                // 4 and one fully intact line among the first four, xor_split becomes 3.
                if (split >= 0 && static_cast<int>(k) < split) ++kept_before_split;
            }
            if (split >= 0) {
                p.type |= t_xor;
                p.xor_split = kept_before_split;
            } else {
                p.xor_split = p.term_count;
            }

            const passlib::enable& en = out.enable;
            switch (en.kind) {
            case passlib::enable_kind::always: break;
            case passlib::enable_kind::term: {
                if (en.active_low != 0) return refuse();
                long ef = en.term.fuse;
                if (!line_fits(ef)) return refuse();
                p.type |= t_term_enable;
                p.enable_term = add_term(ef);
                // With no fuse intact the term reads no column and is HIGH whatever the inputs.
                // Such an i/o pin is always driven, so it changes from t_io to t_out_prog:
                // combinational_inputs then does not read it as an input, and power_up starts it
                // at 0 rather than level_z.
                bool always_high = true;
                for (int c = 0; c < columns_; ++c)
                    if (fuses_[ef + c]) always_high = false;
                if (always_high && d.pin_kind == pin_kind::bidirectional) {
                    p.type = static_cast<uint16_t>((p.type & ~t_io) | t_out_prog);
                }
                break;
            }
            case passlib::enable_kind::pin:
                // Only an active-low enable fits, since the input phase sets enabled from a LOW
                // level, and it does so only for pins of the enable kind.
                if (en.active_low != 1) return refuse();
                p.type |= t_pin_enable;
                p.enable_pin = pin_index(static_cast<int>(en.value));
                if (p.enable_pin < 0 || device.pins[static_cast<std::size_t>(p.enable_pin)].pin_kind != pin_kind::enable)
                    return refuse();
                break;
            default: return refuse();
            }

            const passlib::inversion& inv = out.inversion;
            switch (inv.kind) {
            case passlib::inversion_kind::none: break;
            case passlib::inversion_kind::inverted: p.type |= t_invert_after; break;
            case passlib::inversion_kind::fuse:
                if ((intact(inv.fuse) && inv.sense == 0) || (!intact(inv.fuse) && inv.sense == 1))
                    p.type |= t_invert_after;
                break;
            default: return refuse();
            }

            bool registered = false;
            switch (out.storage.storage_kind) {
            case storage_kind::none: break;
            case storage_kind::registered: registered = true; break;
            case storage_kind::fuse_register:
                registered = fuse_selects(out.storage.select_fuse, out.storage.select_sense);
                break;
            default: return refuse();
            }
            if (registered) {
                const passlib::register_descriptor& r = out.storage.reg;
                p.type |= t_reg;
                // The pin of a type e register shows the register inverted in both cases. Without
                // an inversion in the description the sum is also inverted on its way in, so the
                // pin still follows it: sum 1 stores 0 and shows 1. With one, sum 1 stores 1 and
                // shows 0.
                if (r.type == passlib::register_type::e) {
                    if (!(p.type & t_invert_after)) p.type |= t_invert_before;
                    p.type |= t_invert_after;
                } else if (r.type != passlib::register_type::d) {
                    return refuse();
                }
                p.clock_pin = pin_index(r.pins[4]);
                // The feedback may go to another pin's columns than this one's: the input path of
                // the named pin decides. A number outside the pin list, or a pin without an input,
                // leaves the feedback columns as they were.
                int fb = r.pins[3];
                if (fb >= 1 && fb <= static_cast<int>(device.pins.size())) {
                    const passlib::pin_description& fd = device.pin(fb);
                    if (fd.has_input) {
                        p.fb_first = fd.input_path.true_column;
                        p.fb_second = fd.input_path.complement_column;
                        if (p.fb_first < 0 || p.fb_first >= columns_ || p.fb_second < 0 || p.fb_second >= columns_)
                            return refuse();
                    }
                }
                auto control = [&](const passlib::register_control& c, uint16_t async_flag, uint16_t sync_flag,
                                   bool& known, long& fuse) {
                    // A pin of -1 means that the register has no such control. Otherwise the
                    // number names a pin whose output line serves as the control term, and the
                    // first register to name one fixes the line for the rest.
                    if (c.pin == -1) return true;
                    if (c.pin < 1 || c.pin > static_cast<int>(device.pins.size())) return false;
                    const passlib::pin_description& cd = device.pin(c.pin);
                    if (!cd.has_output) return false;
                    long f = cd.output_path.terms.fuse;
                    if (known && f != fuse) return false;  // one reset and one preset term per device
                    known = true;
                    fuse = f;
                    flags_ |= c.mode == passlib::control_mode::synchronous ? sync_flag : async_flag;
                    return true;
                };
                if (!control(r.preset, m_async_preset, m_sync_preset, preset_known, preset_fuse)) return refuse();
                if (!control(r.reset, m_async_reset, m_sync_reset, reset_known, reset_fuse)) return refuse();
                switch (r.preload.kind) {
                case passlib::preload_kind::none: break;
                case passlib::preload_kind::external:
                    flags_ |= m_ext_preload;
                    p.type |= t_pin_preload;
                    p.preload_pin = pin_index(r.preload.pin);
                    break;
                default: return refuse();
                }
            }
        }
    }
    // Added after the last pin's terms, so these ids form the tail. The flat evaluation below
    // depends on that: it takes the terms that pins own to be one run starting at 0.
    if (reset_known) {
        if (!line_fits(reset_fuse)) return refuse();
        reset_term_ = add_term(reset_fuse);
    }
    if (preset_known) {
        if (!line_fits(preset_fuse)) return refuse();
        preset_term_ = add_term(preset_fuse);
    }
    if (device.has_feature(feature::register_bypass)) {
        for (model_pin& p : pins_)
            if (p.type & t_reg) p.type = static_cast<uint16_t>((p.type & ~t_low_types) | t_out);
    }
    // The pins each phase visits. A plain input is one whose columns no
    // register feeds back into; its functions never leave 0.
    auto fed_back = [&](int c) {
        for (const model_pin& p : pins_)
            if (p.fb_first == c || p.fb_second == c) return true;
        return false;
    };
    for (int i = 0; i < np; ++i) {
        const model_pin& p = pins_[static_cast<std::size_t>(i)];
        if (p.type & t_has_terms) term_pins_.push_back(i);
        if (p.type & (t_reg | t_ireg)) register_pins_.push_back(i);
        if (p.type == t_inp && p.col_true >= 0 && !fed_back(p.col_true) && !fed_back(p.col_comp))
            plain_inputs_.push_back({i, p.col_true, p.col_comp});
        else if (p.type != 0)  // supply and unconnected pins: nothing to do, functions stay 0
            other_pins_.push_back(i);
    }
    // A register whose pin reads nothing into the array (an output, or an
    // i/o pin, whose columns carry the feedback) only writes its feedback
    // at the start of a vector: those writes go after the other pins' as
    // long as no other pin writes the same columns.
    auto writes = [](const model_pin& p, int c) {
        return c >= 0 && (p.col_true == c || p.col_comp == c || p.fb_first == c || p.fb_second == c);
    };
    auto feedback_only = [&](int i) {
        const model_pin& p = pins_[static_cast<std::size_t>(i)];
        if (!(p.type & t_reg) || (p.type & (t_inp | t_clk | t_clk_inp | t_ena | t_ireg))) return false;
        for (int j : other_pins_)
            if (j != i && (writes(pins_[static_cast<std::size_t>(j)], p.fb_first) ||
                           writes(pins_[static_cast<std::size_t>(j)], p.fb_second)))
                return false;
        return true;
    };
    // After a clock a registered pin's sum is not needed again, but its product-term enable is, as
    // the columns it reads may have changed; such pins stay in the list.
    for (int i : term_pins_) {
        const model_pin& p = pins_[static_cast<std::size_t>(i)];
        if (!(p.type & t_reg) || (p.type & t_term_enable)) after_clock_pins_.push_back(i);
    }
    std::vector<int> rest;
    for (int i : other_pins_) (feedback_only(i) ? feedback_pins_ : rest).push_back(i);
    other_pins_.clear();
    for (int i : rest) {
        const uint16_t type = pins_[static_cast<std::size_t>(i)].type;
        // With input latches a clock pin may be the latch gate, which must not count edges. Only
        // the general loop tests for that, so clock pins then stay in other_pins_.
        if (type == t_clk && !(flags_ & m_input_latches)) clock_pins_.push_back(i);
        else if (type == t_ena) enable_pins_.push_back(i);
        else other_pins_.push_back(i);
    }
    if (words_ == 1) {
        // A column written twice (both columns of a pin the same, or two
        // pins on one column) keeps the writes in order, one at a time.
        uint64_t taken = 0;
        // Stays true while no column is handed out twice. The word-wide writes OR their masks
        // together, so a shared column would get the OR of both values, where the one-by-one loops
        // let the later write win.
        bool apart = true;
        auto bit = [&](int c) -> uint64_t {
            if (c < 0) return 0;
            const uint64_t b = uint64_t{1} << c;
            apart = apart && !(taken & b);
            taken |= b;
            return b;
        };
        for (const plain_input& in : plain_inputs_) {
            const uint64_t one = bit(in.col_true), zero = bit(in.col_comp);
            plain_pairs_.push_back({in.pin, one, zero});
            plain_bits_ |= one | zero;
        }
        for (int i : feedback_pins_) {
            const model_pin& p = pins_[static_cast<std::size_t>(i)];
            // The first feedback column carries the register inverted.
            const uint64_t zero = bit(p.fb_first), one = bit(p.fb_second);
            feedback_pairs_.push_back({i, one, zero});
            feedback_bits_ |= one | zero;
        }
        word_pairs_ = apart;

        for (int i : term_pins_) {
            const model_pin& p = pins_[static_cast<std::size_t>(i)];
            output_pin o{};
            o.pin = i;
            // A pin without a pin enable points at itself, and one without a term enable at term
            // 0. Both are valid indexes, and the zero masks cancel whatever is read there.
            o.enable_pin = (p.type & t_pin_enable) ? p.enable_pin : i;
            o.pin_enable_mask = (p.type & t_pin_enable) ? 1 : 0;
            const int et = (p.type & t_term_enable) ? p.enable_term : 0;
            o.enable_word = et >> 6;
            o.enable_bit = uint64_t{1} << (et & 63);
            o.term_enable_mask = (p.type & t_term_enable) ? 1 : 0;
            o.registered = (p.type & t_reg) ? 1 : 0;
            o.invert = (p.type & t_invert_after) ? 1 : 0;
            o.writes_columns = (p.type & (t_io | t_out_prog)) && p.col_true >= 0 &&
                               !((p.type & t_reg) && p.fb_first == p.col_true);
            output_pins_.push_back(o);
        }

        taken = 0;
        apart = true;
        bool plain = !(flags_ & (m_sync_reset | m_sync_preset));
        for (int i : register_pins_) {
            const model_pin& p = pins_[static_cast<std::size_t>(i)];
            // A single input register, or a synchronous reset or preset, sends the whole part to
            // the general loop in clocked_step.
            if (!(p.type & t_reg) || (p.type & t_ireg)) plain = false;
            if (p.clock_pin < 0) continue;  // never clocked, never written
            const uint64_t zero = bit(p.fb_first), one = bit(p.fb_second);
            register_pairs_.push_back({i, p.clock_pin, one, zero});
            register_bits_ |= one | zero;
        }
        plain_registers_ = plain && apart;
    }
    // When no output drives a column, pin values cannot influence the terms, which lets simulate
    // put off the output stage before a clock.
    outputs_write_columns_ = false;
    for (int i : term_pins_) {
        const model_pin& p = pins_[static_cast<std::size_t>(i)];
        if ((p.type & (t_io | t_out_prog)) && p.col_true >= 0 && !((p.type & t_reg) && p.fb_first == p.col_true))
            outputs_write_columns_ = true;
    }
    asynchronous_ = (flags_ & (m_async_reset | m_async_preset | m_ext_preload)) != 0;

    // Says which copy of the columns matches a term's last evaluation. A register's sum terms were
    // last evaluated before the clock, other pins' terms and the enables in the last round. Reset
    // and preset terms keep seen_stored, since their status goes straight into status_; so do the
    // terms of wider parts.
    term_seen_.assign(static_cast<std::size_t>(terms()), seen_stored);
    if (words_ == 1) {
        for (int i : term_pins_) {
            const model_pin& p = pins_[static_cast<std::size_t>(i)];
            for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t)
                term_seen_[static_cast<std::size_t>(t)] = (p.type & t_reg) ? seen_before_clock : seen_last;
            if (p.type & t_term_enable) term_seen_[static_cast<std::size_t>(p.enable_term)] = seen_last;
        }
        // The extra word lets a sum that starts in the last word read the word after it without
        // leaving the vector: 64 terms take two words.
        high_.assign(static_cast<std::size_t>((terms() + 63) / 64 + 1), 0);
        // Counts how many pins own each term. The flat evaluation needs the owned terms to be 0 to
        // n-1, once each, with only unowned ones, such as reset and preset, after them; otherwise
        // its tables are not built.
        std::vector<int> seen(static_cast<std::size_t>(terms()), 0);
        for (int i : term_pins_) {
            const model_pin& p = pins_[static_cast<std::size_t>(i)];
            for (int t = p.term_begin; t < p.term_begin + p.term_count; ++t) ++seen[static_cast<std::size_t>(t)];
            if (p.type & t_term_enable) ++seen[static_cast<std::size_t>(p.enable_term)];
        }
        int n = 0;
        while (n < terms() && seen[static_cast<std::size_t>(n)] == 1) ++n;
        bool exact = true;
        for (int t = n; t < terms(); ++t) exact = exact && seen[static_cast<std::size_t>(t)] == 0;
        if (exact && n > 0) {
            flat_terms_ = n;
            flat_words_ = (n + 63) / 64;
            // The term masks turned sideways: for each column, the set of terms that read it. With
            // two flat words, term 70 reading column 5 sets bit 6 of word 5 * 2 + 1 = 11.
            column_users_.assign(static_cast<std::size_t>(columns_ * flat_words_), 0);
            for (int t = 0; t < n; ++t)
                for (int c = 0; c < columns_; ++c)
                    if ((term_mask_[static_cast<std::size_t>(t)] >> c) & 1u)
                        column_users_[static_cast<std::size_t>(c * flat_words_ + (t >> 6))] |= uint64_t{1} << (t & 63);
            // Marks the sum terms of registers, whose HIGH bits must survive the evaluation after
            // the clock. Enable terms are left out and get fresh bits.
            register_terms_.assign(high_.size(), 0);
            high_after_clock_.assign(high_.size(), 0);
            auto bits = [](int from, int to, uint64_t& low, uint64_t& high) {
                // Terms from..to-1, from the word of `from` on: at most 64 of them.
                low = high = 0;
                // A sum may straddle a word border. Terms 60 to 67 return word 0, with bits 60 to
                // 63 in low and bits 0 to 3 in high; an empty range gives two zero masks.
                for (int t = from; t < to; ++t) {
                    const int k = t - (from & ~63);
                    (k < 64 ? low : high) |= uint64_t{1} << (k & 63);
                }
                return from >> 6;
            };
            for (int i : term_pins_) {
                const model_pin& p = pins_[static_cast<std::size_t>(i)];
                const int split = p.term_begin + p.xor_split, end = p.term_begin + p.term_count;
                flat_pin f{};
                f.pin = i;
                f.first_word = bits(p.term_begin, split, f.first_low, f.first_high);
                f.second_word = bits(split, (p.type & t_xor) ? end : split, f.second_low, f.second_high);
                f.invert = (p.type & t_invert_before) ? 1 : 0;
                flat_pins_.push_back(f);
                if (!(p.type & t_reg)) flat_pins_after_clock_.push_back(f);
                if (p.type & t_reg)
                    for (int t = p.term_begin; t < end; ++t)
                        register_terms_[static_cast<std::size_t>(t >> 6)] |= uint64_t{1} << (t & 63);
            }
            for (const model_pin& p : pins_)
                if (p.term_count > 64) flat_terms_ = 0;  // a group over more than two words: term by term
        }
    }
    return true;
}

// ---------------------------------------------------------------- simulation

void test_model::fill_levels() {
    // Codes not listed act as dont_care_. Both dont_care_ and hi_z_ are copied into the table, so
    // a later change to either needs another call. C and P get level 0 and K gets 1, which is the
    // level a clock pin is left at for the next vector.
    for (int code = 0; code < 16; ++code) {
        uint8_t v = dont_care_;
        switch (code) {
        case c_0: case c_c: case c_p: case c_l: v = 0; break;
        case c_1: case c_k: case c_h: v = 1; break;
        case c_z: v = hi_z_; break;
        default: break;
        }
        levels_[code] = v;
    }
}

namespace {

// What each applied code does on a clock pin: bit 0 an edge, bit 1 an
// edge when the pin was low, bit 2 a preload pulse.
constexpr uint8_t clock_kinds[16] = {0, 2, 0, 0, 1, 4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
// The table is indexed by code value, so renumbering the codes means moving its entries: 4 and 6
// (C and K) hold an unconditional edge, 1 and 7 (1 and H) an edge after a LOW level, and 5 (P) a
// preload pulse.
static_assert(c_c == 4 && c_p == 5 && c_k == 6 && c_1 == 1 && c_h == 7);

// The columns of a one-word part, kept in a register while a phase runs.
struct word_columns {
    static constexpr bool one_word = true;
    uint64_t w;
    void set(int c, uint8_t v) {
        if (c < 0) return;
        // Clears the bit and puts v in its place. v must be 0 or 1: level_z, which is 3, would
        // also set the bit of the next column.
        w = (w & ~(uint64_t{1} << c)) | (uint64_t{v} << c);
    }
    void feedback(const model_pin& p) {
        set(p.fb_first, p.reg_value ^ 1);
        set(p.fb_second, p.reg_value);
    }
};

// The same interface for parts of two or more words. Writes reach the model at once through the
// pointer, so the copies the phases make of this struct move only that pointer.
struct array_columns {
    static constexpr bool one_word = false;
    test_model* m;
    void set(int c, uint8_t v) { m->set_column(c, v); }
    void feedback(model_pin& p) { m->write_feedback(p); }
};

// Runs a phase on the columns as the part's width allows.
template <class Phase>
auto on_columns(int words, uint64_t* andin, test_model& m, Phase phase) {
    if (words == 1) {
        // The phase works on a copy that is written back at the end. A direct write to andin_[0]
        // during the phase would be lost, and evaluate, which reads andin_, sees the columns as
        // the phase began.
        word_columns cols{andin[0]};
        auto r = phase(cols);
        andin[0] = cols.w;
        return r;
    }
    array_columns cols{&m};
    return phase(cols);
}

}  // namespace

uint8_t test_model::applied_level(int pin_index) const {
    return level(applied(current_[pin_index]));
}

// A term with no LOW column among those it reads is HIGH. With a single LOW column the loop
// returns that column complemented, so column 70 gives -71; with two or more it returns
// status_low. The test zeros & (zeros - 1) is nonzero when one word holds a second LOW column, and
// found catches one from an earlier word.
int16_t test_model::evaluate(int t) const {
    if (words_ == 1) return word_status(term_mask_[static_cast<std::size_t>(t)], andin_[0]);
    const uint64_t* mask = term_mask_.data() + static_cast<std::size_t>(t) * words_;
    int found = -1;
    for (int w = 0; w < words_; ++w) {
        uint64_t zeros = mask[w] & ~andin_[static_cast<std::size_t>(w)];
        if (!zeros) continue;
        if (found >= 0 || (zeros & (zeros - 1))) return status_low;
        found = w * 64 + std::countr_zero(zeros);
    }
    return found < 0 ? status_high : static_cast<int16_t>(~found);
}

// Registers and clock levels start at 0, so a clock pin given 1 in the first vector counts as an
// edge. I/O pins start floating, which makes the first combinational_inputs read the unregistered
// ones as inputs.
void test_model::power_up() {
    for (model_pin& p : pins_) {
        p.reg_value = 0;
        p.or_value = 0;
        p.pin_value = (p.type & t_io) ? level_z : 0;
        p.functions = 0;
        p.edges = p.pulses = p.enabled = p.low_or_k = 0;
    }
    for (uint64_t& w : andin_) w = 0;
    // An output that always drives and is read back shows 0 at power-up, and
    // its columns say so: a settling round counts changes of what the pins
    // show, so columns that disagreed with their pin would be corrected
    // without the terms that read them being evaluated again.
    for (const model_pin& p : pins_)
        if ((p.type & t_out_prog) && p.col_true >= 0 && !((p.type & t_reg) && p.fb_first == p.col_true)) {
            set_column(p.col_true, 0);
            set_column(p.col_comp, 1);
        }
}

void test_model::combinational_inputs() {
    on_columns(words_, andin_.data(), *this, [&](auto& cols) {
        combinational_inputs(cols);
        return 0;
    });
}

// Puts the vector and the held register values on the columns and prepares the marks that later
// phases read: functions is cleared, edges, pulses and enables are decoded, and events_ counts the
// edges and pulses that make simulate run a clock phase.
template <class Columns>
void test_model::combinational_inputs(Columns& out) {
    Columns cols = out;  // a local whose address is not taken stays in a register
    latch_gate_ = -1;
    latches_open_ = false;
    if (flags_ & m_input_latches) {
        // One gate serves all input latches: the clock pin of the first registered input found.
        // Latches are open for 0, L, C, P and K and closed for the other codes, 1 and H among
        // them.
        for (const model_pin& p : pins_)
            if (p.type & t_ireg) {
                latch_gate_ = p.clock_pin;
                break;
            }
        if (latch_gate_ >= 0) {
            uint8_t g = applied(current_[latch_gate_]);
            latches_open_ = g == c_0 || g == c_c || g == c_p || g == c_k || g == c_l;
        }
    }
    // Plain inputs only drive their own two columns.
    if constexpr (Columns::one_word) {
        if (word_pairs_) {
            // Clears the plain-input columns once, then ORs in one mask per pin. 0 - lv is all
            // zeros or all ones, so the XOR picks zero or one without a branch: with one = 1 and
            // zero = 2, level 1 gives 2 ^ 3 = 1 and level 0 gives 2.
            uint64_t w = cols.w & ~plain_bits_;
            for (const column_pair& in : plain_pairs_) {
                const uint64_t lv = level(applied(current_[in.pin]));
                w |= in.zero ^ ((in.one ^ in.zero) & (0 - lv));
            }
            cols.w = w;
        }
    }
    if (!Columns::one_word || !word_pairs_) {
        for (const plain_input& in : plain_inputs_) {
            uint8_t lv = level(applied(current_[in.pin]));
            cols.set(in.col_true, lv);
            cols.set(in.col_comp, lv ^ 1);
        }
    }
    // Clock pins: edges (C, K, or 1 after 0) and preload pulses (P).
    for (int i : clock_pins_) {
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        const uint8_t code = applied(current_[i]);
        const uint8_t kind = clock_kinds[code];
        p.functions = 0;
        // The old level in pin_value has to be read before it is replaced below. C leaves the pin
        // at 0, so a 1 in the next vector is a fresh edge; K leaves it at 1, so the same 1 is not.
        p.edges = static_cast<uint8_t>((kind & 1u) | ((kind >> 1) & static_cast<uint8_t>(p.pin_value == 0)));
        p.pulses = static_cast<uint8_t>(kind >> 2);
        events_ += p.edges + p.pulses;
        p.pin_value = level(code);
    }
    for (int i : enable_pins_) {
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        const uint8_t code = applied(current_[i]);
        const uint8_t lv = level(code);
        p.functions = 0;
        p.enabled = lv == 0;
        // Kept apart from enabled because K has level 1 and yet triggers an external preload in
        // asynchronous_step.
        p.low_or_k = static_cast<uint8_t>((lv == 0) | (code == c_k));
        p.pin_value = lv;
    }
    for (int i : other_pins_) {
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        p.functions = 0;
        uint8_t code = applied(current_[i]);
        uint8_t lv = level(code);
        // An i/o pin counts as an input only if it was floating after the previous vector; a
        // driven one keeps the columns its own output stage left there.
        bool reads_pin = (p.type & (t_inp | t_clk_inp)) ||
                         ((p.type & t_io) && p.pin_value == level_z && !(p.type & t_reg));
        if (reads_pin && p.col_true >= 0) {
            if (p.type & t_ireg) {
                // An open latch follows the pin; a closed latch or an input
                // register drives the value it holds.
                if ((flags_ & m_input_latches) && latches_open_) p.reg_value = lv ^ 1;
                cols.set(p.col_true, p.reg_value ^ 1);
                cols.set(p.col_comp, p.reg_value);
            } else {
                cols.set(p.col_true, lv);
                cols.set(p.col_comp, lv ^ 1);
            }
        }
        if (p.type & t_reg) cols.feedback(p);
        // The latch gate records its level but no edge or pulse, so it clocks nothing. Other clock
        // pins come through here when the part has input latches or the pin is also an input; the
        // edge rule is the one in clock_kinds.
        if ((p.type & (t_clk | t_clk_inp)) && i != latch_gate_) {
            p.edges = p.pulses = 0;
            if (code == c_c || code == c_k || ((code == c_1 || code == c_h) && p.pin_value == 0)) p.edges = 1;
            if (code == c_p) p.pulses = 1;
            events_ += p.edges + p.pulses;
            p.pin_value = lv;
        } else if (i == latch_gate_) {
            p.pin_value = lv;
        }
        if (p.type & t_ena) {
            p.enabled = lv == 0;
            p.low_or_k = lv == 0 || code == c_k;
            p.pin_value = lv;
        }
    }
    if constexpr (Columns::one_word) {
        if (word_pairs_) {
            uint64_t w = cols.w & ~feedback_bits_;
            for (const column_pair& f : feedback_pairs_) {
                model_pin& p = pins_[static_cast<std::size_t>(f.pin)];
                p.functions = 0;
                w |= f.zero ^ ((f.one ^ f.zero) & (0 - uint64_t{p.reg_value}));
            }
            cols.w = w;
        }
    }
    if (!Columns::one_word || !word_pairs_) {
        for (int i : feedback_pins_) {
            model_pin& p = pins_[static_cast<std::size_t>(i)];
            p.functions = 0;
            cols.feedback(p);
        }
    }
    // Without this the writes would stay in the local copy and not reach on_columns.
    out = cols;
}

// Bit t of `high` set to whether term t is HIGH at `columns`.
static inline void set_high(uint64_t* high, int t, uint64_t mask, uint64_t columns) {
    const uint64_t bit = uint64_t{1} << (t & 63);
    uint64_t& w = high[t >> 6];
    w = (w & ~bit) | (uint64_t{(mask & ~columns) == 0} << (t & 63));
}

void test_model::or_evaluation(bool clocked_phase) {
    // The flat form does not fill the scratch statuses a trace wants after the clock, so that one
    // case takes the loop even on a flat part.
    if (flat_terms_ > 0 && !(clocked_phase && trace_)) return or_evaluation_flat(clocked_phase);
    if (words_ == 1) {
        // Keeps the columns this evaluation sees, from which a term's status can be worked out
        // later; term_seen_ says which copy applies. The clocked phase leaves the before-clock
        // copy alone, so it still matches the registers' terms.
        seen_columns_[seen_last] = andin_[0];
        if (!clocked_phase) seen_columns_[seen_before_clock] = andin_[0];
        seen_valid_ |= clocked_phase ? 1u << seen_last : (1u << seen_last) | (1u << seen_before_clock);
    }
    for (int i : (clocked_phase && !trace_) ? after_clock_pins_ : term_pins_) {
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        // After the clock the statuses that decided a register's next
        // state are kept. Nothing reads a register's OR value again before
        // the next vector recomputes it (the pin shows the register), so
        // without a trace the settling rounds leave its terms alone; with
        // one they compute them into scratch space, as the trace shows.
        const bool reg_after_clock = clocked_phase && (p.type & t_reg);
        uint8_t first = 0, second = 0;
        const int end = p.term_begin + p.term_count, split = p.term_begin + p.xor_split;
        if (words_ == 1) {
            // One word of columns (every 16- and 20-pin part): the terms
            // of the pin are consecutive masks, their HIGH bits kept.
            const uint64_t columns = andin_[0];
            const uint64_t* mask = term_mask_.data();
            uint64_t* high = high_.data();
            // Enable terms are refreshed in both phases, for registered pins too, because
            // output_stage reads them again after the clock.
            if (p.type & t_term_enable) set_high(high, p.enable_term, mask[p.enable_term], columns);
            if (reg_after_clock) {
                if (!trace_) continue;
                for (int t = p.term_begin; t < end; ++t) {
                    const int16_t s = word_status(mask[t], columns);
                    scratch_[static_cast<std::size_t>(t)] = s;
                    (t < split ? first : second) |= static_cast<uint8_t>(s == status_high);
                }
            } else {
                for (int t = p.term_begin; t < split; ++t) {
                    const uint8_t h = (mask[t] & ~columns) == 0;
                    set_high(high, t, mask[t], columns);
                    first |= h;
                }
                for (int t = split; t < end; ++t) {
                    const uint8_t h = (mask[t] & ~columns) == 0;
                    set_high(high, t, mask[t], columns);
                    second |= h;
                }
            }
        } else {
            if (p.type & t_term_enable) status_[static_cast<std::size_t>(p.enable_term)] = evaluate(p.enable_term);
            if (reg_after_clock && !trace_) continue;
            int16_t* st = reg_after_clock ? scratch_.data() : status_.data();
            for (int t = p.term_begin; t < end; ++t) {
                int16_t s = evaluate(t);
                st[t] = s;
                if (s == status_high) {
                    if (t < split) first = 1;
                    else second = 1;
                }
            }
        }
        // Without t_xor the split equals the end of the range, so second stays 0 and the sum is
        // first alone.
        uint8_t v = (p.type & t_xor) ? static_cast<uint8_t>(first ^ second) : first;
        if (p.type & t_invert_before) v ^= 1;
        p.or_value = v;
    }
}

void test_model::or_evaluation_flat(bool clocked_phase) {
    // Every term of every pin, as in the loop above, without its per-pin
    // work between terms: the HIGH bits, then each pin's sums from them.
    const uint64_t columns = andin_[0];
    seen_columns_[seen_last] = columns;
    if (!clocked_phase) seen_columns_[seen_before_clock] = columns;
    seen_valid_ |= clocked_phase ? 1u << seen_last : (1u << seen_last) | (1u << seen_before_clock);
    if (clocked_phase && after_clock_pins_.empty()) return;  // only registers' terms, which keep their bits
    // A term is LOW when it reads a LOW column: the terms each LOW column
    // makes LOW, ORed, give every term at once (a part drives half its
    // columns LOW, so this is a fraction of testing each term's mask).
    // After the clock the registers' terms keep their bits.
    uint64_t* high = clocked_phase ? high_after_clock_.data() : high_.data();
    // Keeps only real columns: with 40 of them the shift by 24 leaves 40 ones. A higher bit would
    // make the loops index past the end of column_users_. columns_ is 1 to 64 here, so the shift
    // stays within 0 to 63.
    uint64_t lows = ~columns & (~uint64_t{0} >> (64 - columns_));
    const uint64_t* users = column_users_.data();
    const int fw = flat_words_;
    if (fw == 1) {
        uint64_t low = 0;
        // lows &= lows - 1 drops one LOW column per turn. With columns 2 and 5 LOW, the terms in
        // users[2] | users[5] are LOW and the complement gives the HIGH ones. Bits beyond the last
        // flat term come out as 1 too, but no flat_pin mask covers them.
        for (; lows; lows &= lows - 1) low |= users[std::countr_zero(lows)];
        high[0] = ~low;
    } else {
        for (int w = 0; w < fw; ++w) high[w] = 0;
        for (; lows; lows &= lows - 1) {
            const uint64_t* u = users + std::countr_zero(lows) * fw;
            for (int w = 0; w < fw; ++w) high[w] |= u[w];
        }
        for (int w = 0; w < fw; ++w) high[w] = ~high[w];
    }
    if (clocked_phase) {
        const uint64_t* keep = register_terms_.data();
        // Register terms keep their bits from before the clock and the others take the fresh ones;
        // high_after_clock_ is only a work area.
        for (int w = 0; w < fw; ++w) high_[w] = (high_[w] & keep[w]) | (high[w] & ~keep[w]);
        high = high_.data();
    }
    for (const flat_pin& f : clocked_phase ? flat_pins_after_clock_ : flat_pins_) {
        // The word after first_word is read even when the sum ends before it; its mask is then 0.
        // a and b are nonzero when at least one term of their operand is HIGH, and comparing with
        // 0 turns each into one bit for the XOR.
        const uint64_t a = (high[f.first_word] & f.first_low) | (high[f.first_word + 1] & f.first_high);
        const uint64_t b = (high[f.second_word] & f.second_low) | (high[f.second_word + 1] & f.second_high);
        pins_[static_cast<std::size_t>(f.pin)].or_value = static_cast<uint8_t>((a != 0) ^ (b != 0) ^ f.invert);
    }
}

int test_model::asynchronous_step() {
    return on_columns(words_, andin_.data(), *this, [&](auto& cols) { return asynchronous_step(cols); });
}

// Applies reset, preset and external preload to each output register in that order, so a later one
// overrides an earlier one: with reset and preset both HIGH and no preload, the register ends at
// 1. Returns how many registers ended with another value than they had on entry; settle starts a
// new round while that is not 0 and rounds remain.
template <class Columns>
int test_model::asynchronous_step(Columns& out) {
    Columns cols = out;  // a local whose address is not taken stays in a register
    const bool reset = (flags_ & m_async_reset) && reset_term_ >= 0;
    const bool preset = (flags_ & m_async_preset) && preset_term_ >= 0;
    if (reset) status_[static_cast<std::size_t>(reset_term_)] = evaluate(reset_term_);
    if (preset) status_[static_cast<std::size_t>(preset_term_)] = evaluate(preset_term_);
    const bool preload = flags_ & m_ext_preload;
    if (!reset && !preset && !preload) return 0;
    int changed = 0;
    for (int i : register_pins_) {
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        if (!(p.type & t_reg)) continue;
        uint8_t old = p.reg_value;
        if (reset) {
            // Marked whether or not the term is HIGH: it records that a reset would have changed
            // this register.
            if (p.reg_value != 0) p.functions |= f_reset_would_change;
            if (status_[static_cast<std::size_t>(reset_term_)] == status_high) {
                p.reg_value = 0;
                p.functions |= f_reset;
            }
        }
        if (preset) {
            if (p.reg_value != 1) p.functions |= f_preset_would_change;
            if (status_[static_cast<std::size_t>(preset_term_)] == status_high) {
                p.reg_value = 1;
                p.functions |= f_preset;
            }
        }
        if (preload && (p.type & t_pin_preload) && p.preload_pin >= 0) {
            const model_pin& trigger = pins_[static_cast<std::size_t>(p.preload_pin)];
            // An enable pin triggers the preload by its code, a LOW level or K; another pin needs
            // a P pulse.
            uint8_t count = (trigger.type & t_ena) ? trigger.low_or_k : trigger.pulses;
            if (count) {
                // The register loads the inverse of the level applied to its own pin, so a 1
                // stores 0. This replaces what reset or preset did above, and their would-change
                // marks go with it.
                p.reg_value = applied_level(i) ^ 1;
                p.functions = static_cast<uint16_t>((p.functions | f_preload) & ~(f_reset_would_change | f_preset_would_change));
            }
        }
        cols.feedback(p);
        if (p.reg_value != old) ++changed;
    }
    out = cols;
    return changed;
}

int test_model::output_stage() {
    return on_columns(words_, andin_.data(), *this, [&](auto& cols) { return output_stage(cols); });
}

// Works out what each output pin shows, 0, 1 or level_z, and drives the columns of pins that are
// read back. Returns the number of pins whose shown value changed, which settle takes as a sign
// that another round may be needed.
template <class Columns>
int test_model::output_stage(Columns& out) {
    Columns cols = out;  // a local whose address is not taken stays in a register
    int changed = 0;
    if constexpr (Columns::one_word) {
        // The loop below with each pin's kind decoded once.
        const uint64_t* high = high_.data();
        for (const output_pin& o : output_pins_) {
            model_pin& p = pins_[static_cast<std::size_t>(o.pin)];
            const uint8_t v = static_cast<uint8_t>((o.registered ? p.reg_value : p.or_value) ^ o.invert);
            // enabled is 0 or 1, so ^ 1 turns it into a float bit, and the mask clears that bit
            // for pins without a pin enable. Either source floats the pin, and v | 3 is 3 for both
            // values of v.
            const uint8_t pin_off = static_cast<uint8_t>(pins_[static_cast<std::size_t>(o.enable_pin)].enabled ^ 1) & o.pin_enable_mask;
            const uint8_t term_off = static_cast<uint8_t>((high[o.enable_word] & o.enable_bit) == 0) & o.term_enable_mask;
            const uint8_t z = pin_off | term_off;
            static_assert(level_z == 3);
            const uint8_t value = static_cast<uint8_t>(v | (level_z * z));
            if (o.writes_columns) {
                // A floating pin gives the array the level applied to it; using value here would
                // put level_z into a column, which takes only 0 or 1.
                const uint8_t lv = z ? applied_level(o.pin) : value;
                cols.set(p.col_true, lv);
                cols.set(p.col_comp, lv ^ 1);
            }
            changed += value != p.pin_value;
            p.pin_value = value;
        }
        out = cols;
        return changed;
    }
    for (int i : term_pins_) {
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        uint8_t v = (p.type & t_reg) ? p.reg_value : p.or_value;
        if (p.type & t_invert_after) v ^= 1;
        // Whether a pin floats changes from vector to vector: bitwise
        // rather than short-circuit, and Z (3) ORed over the 0 or 1.
        const bool pin_off =
            (p.type & t_pin_enable) ? pins_[static_cast<std::size_t>(p.enable_pin)].enabled == 0 : false;
        const bool term_off = (p.type & t_term_enable) ? !term_high(p.enable_term) : false;
        const bool z = pin_off | term_off;
        static_assert(level_z == 3);
        const uint8_t value = static_cast<uint8_t>(v | (level_z * static_cast<uint8_t>(z)));
        // A pin read back into the array drives its columns from what it
        // shows; when it floats, from the value applied to it. A registered
        // pin whose columns carry its register's feedback keeps them.
        if ((p.type & (t_io | t_out_prog)) && p.col_true >= 0 &&
            !((p.type & t_reg) && p.fb_first == p.col_true)) {
            uint8_t lv = z ? applied_level(i) : value;
            cols.set(p.col_true, lv);
            cols.set(p.col_comp, lv ^ 1);
        }
        changed += value != p.pin_value;
        p.pin_value = value;
    }
    out = cols;
    return changed;
}

void test_model::trace_andin(std::ostream& o) const {
    o << "ANDin: ";
    for (int c = 0; c < columns_; ++c) o << static_cast<char>('0' + column(c));
    o << "\n";
}

// Repeats evaluation, asynchronous controls and output stage until the state is stable. Returns 0
// then, and 1 when settle_rounds rounds were not enough: a driven, unregistered i/o pin whose one
// term reads only the pin's own complement column, with no inversion, flips each round and ends
// that way.
int test_model::settle(bool clocked_phase, bool outputs_later) {
    // A round whose output stage ran and left every column as the round
    // found it is followed by a round that changes nothing (the terms see
    // the same columns, the registers and pins get the same values), so
    // that round is not run; the trace still shows every round, and the
    // last allowed round still counts as not settling when it changed
    // something.
    uint64_t before[4];
    // before holds four words, so the comparison covers parts of up to 256 columns; wider ones
    // stop on a round without changes.
    const bool shortcut = !trace_ && words_ <= 4;
    for (int round = 1; round <= settle_rounds; ++round) {
        if (trace_) trace_andin(*trace_);
        if (shortcut) std::copy(andin_.begin(), andin_.end(), before);
        or_evaluation(clocked_phase);
        int changed = asynchronous_ ? asynchronous_step() : 0;
        // A register that moved may have changed its feedback columns, so the sums are stale and
        // the output stage waits for the next evaluation.
        if (changed != 0) continue;
        // Pins that drive no column leave the next round as this one
        // found it: their values before a clock only matter as shown.
        if (outputs_later && round < settle_rounds) return 0;
        changed = output_stage();
        if (changed == 0) return 0;
        if (shortcut && round < settle_rounds && std::equal(andin_.begin(), andin_.end(), before)) return 0;
    }
    return 1;
}

void test_model::clocked_step() {
    on_columns(words_, andin_.data(), *this, [&](auto& cols) {
        clocked_step(cols);
        return 0;
    });
}

// Loads the registers from the sums settled before the clock. or_value is not recomputed here, so
// registers that feed one another all load from the same moment, whatever their order in the list.
// A register whose clock pin has neither edge nor pulse keeps its value.
template <class Columns>
void test_model::clocked_step(Columns& out) {
    Columns cols = out;  // a local whose address is not taken stays in a register
    const bool reset = (flags_ & m_sync_reset) && reset_term_ >= 0;
    const bool preset = (flags_ & m_sync_preset) && preset_term_ >= 0;
    // Must be evaluated before the loop: on wide parts feedback changes the columns at once, and a
    // later register would otherwise act on the new state.
    if (reset) status_[static_cast<std::size_t>(reset_term_)] = evaluate(reset_term_);
    if (preset) status_[static_cast<std::size_t>(preset_term_)] = evaluate(preset_term_);
    const bool latches = flags_ & m_input_latches;
    if constexpr (Columns::one_word) {
        if (plain_registers_) {
            // The loop below for D registers without synchronous reset or
            // preset.
            uint64_t w = cols.w & ~register_bits_;
            for (const register_pin& r : register_pairs_) {
                model_pin& p = pins_[static_cast<std::size_t>(r.pin)];
                const model_pin& clock = pins_[static_cast<std::size_t>(r.clock_pin)];
                if (clock.edges) {
                    p.reg_value = p.or_value;
                    p.functions |= f_clocked;
                }
                if (clock.pulses) {
                    p.reg_value = applied_level(r.pin) ^ 1;
                    p.functions = static_cast<uint16_t>((p.functions | f_preload) & ~(f_reset_would_change | f_preset_would_change));
                }
                w |= r.zero ^ ((r.one ^ r.zero) & (0 - uint64_t{p.reg_value}));
            }
            // The early return skips the copy from cols, so the new word goes straight to out.
            out.w = w;
            return;
        }
    }
    for (int i : register_pins_) {
        model_pin& p = pins_[static_cast<std::size_t>(i)];
        bool is_reg = p.type & t_reg;
        // Input latches are left out because combinational_inputs already moved them; only clocked
        // input registers load here.
        bool is_ireg = (p.type & t_ireg) && !latches;
        if (!is_reg && !is_ireg) continue;
        if (p.clock_pin < 0) continue;
        const model_pin& clock = pins_[static_cast<std::size_t>(p.clock_pin)];
        if (clock.edges) {
            p.reg_value = is_reg ? p.or_value : static_cast<uint8_t>(applied_level(i) ^ 1);
            p.functions |= f_clocked;
            // Synchronous reset and preset act only on an edge, after the load, with preset last,
            // so it wins when both terms are HIGH. The would-change marks look at the value just
            // loaded: a loaded 1 is marked even when the reset term is LOW.
            if (is_reg && reset) {
                if (p.reg_value != 0) p.functions |= f_reset_would_change;
                if (status_[static_cast<std::size_t>(reset_term_)] == status_high) {
                    p.reg_value = 0;
                    p.functions |= f_reset;
                }
            }
            if (is_reg && preset) {
                if (p.reg_value != 1) p.functions |= f_preset_would_change;
                if (status_[static_cast<std::size_t>(preset_term_)] == status_high) {
                    p.reg_value = 1;
                    p.functions |= f_preset;
                }
            }
        }
        if (clock.pulses) {
            p.reg_value = applied_level(i) ^ 1;
            p.functions = static_cast<uint16_t>((p.functions | f_preload) & ~(f_reset_would_change | f_preset_would_change));
        }
        cols.feedback(p);
    }
    out = cols;
}

// Returns 0 when the vector settled and 1 when it did not. The state left by the previous vector
// is the starting point, so leaving one out can change later results. The vector is read through
// current_ during the run and is not copied.
int test_model::simulate(const uint8_t* vector, int number) {
    current_ = vector;
    events_ = 0;
    if (trace_) *trace_ << "vector " << number << "\n";
    combinational_inputs();
    // Before a clock the output stage of a part whose pins drive no
    // columns only shows values the clocked phase shows again.
    const bool outputs_later = events_ != 0 && !outputs_write_columns_ && !trace_ && !capture_pins_;
    // A part that fails to settle here returns before the captures and the clock, so its registers
    // are not clocked and the capture buffers keep their old content.
    if (settle(false, outputs_later)) return 1;
    // Both captures show the state before the clock. capture_andin_ needs room for words_ words
    // and capture_pins_ for one value per pin.
    if (capture_andin_) std::copy(andin_.begin(), andin_.end(), capture_andin_);
    if (capture_pins_)
        for (int i = 0; i < pins(); ++i) capture_pins_[i] = pins_[static_cast<std::size_t>(i)].pin_value;
    // Without an edge or pulse clocked_step would load nothing, so the first settling is final.
    if (events_ == 0) return 0;
    if (trace_) *trace_ << "### Clock ###\n";
    clocked_step();
    return settle(true);
}

// Simulates the vector and, only if it settles, replaces the expected code of each pin that has
// terms. An unsettled vector is left unchanged and the nonzero result is handed back.
int test_model::compute_expected(uint8_t* vector, int number, bool report_failure) {
    int result = simulate(vector, number);
    if (result) {
        if (report_failure) passlib::err() << text(msg::not_settled);
        return result;
    }
    for (int i = 0; i < pins(); ++i) {
        const model_pin& p = pins_[static_cast<std::size_t>(i)];
        if (!(p.type & t_has_terms)) continue;
        // A floating pin expects Z, a shown 1 H and a shown 0 L. The applied code goes back in
        // unchanged, so a 1 applied to a floating i/o pin stays, now paired with an expected Z.
        uint8_t e = p.pin_value == level_z ? c_z : (p.pin_value ? c_h : c_l);
        vector[i] = pack(applied(vector[i]), e);
    }
    return 0;
}

}  // namespace vecgrade
