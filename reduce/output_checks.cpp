/*
 * Settles whether an equation's target can be driven on the loaded device and in which polarity
 * its sum is stored. One function changes the equation's tree: it validates the target, records it
 * in the run state's block_outputs, then picks the polarity from the pin's output path. The other
 * only reads the tree and the device, and tells whether a top-level exclusive OR may stay whole.
 * Both find the pin through the target leaf's symbol entry, so the device must be loaded first.
 */
#include "reduce/output_checks.h"

#include <algorithm>

#include "reduce/messages.h"
#include "reduce/reduce_state.h"

namespace reduce {

namespace {

using passlib::enable_kind;
using passlib::inversion_kind;
using passlib::pin_kind;
using passlib::term_group_kind;

bool carries_output(pin_kind kind) {
    return kind == pin_kind::output || kind == pin_kind::bidirectional || kind == pin_kind::feedback_select;
}

// Both callers check pin_number against the device's pin and node counts before calling this.
const passlib::pin_description& target_pin(const symbol_entry& entry) {
    return state().device->pin(entry.pin_number);
}

// Complementing both sides keeps the equation's meaning: Y = A + B becomes /Y = /(A + B), and a
// right side already complemented becomes true again.
void invert(expr_node& equation, expr_node& right) {
    equation.polarity = complemented;
    right.polarity = right.polarity == true_polarity ? complemented : true_polarity;
}

}  // namespace

// Returns true only when invert was applied; a complement merely moved to the left side still
// returns false.
bool check_equation(expr_node& equation) {
    run_state& st = state();
    if (!is_assignment(equation)) internal_error(354);
    if (equation.polarity != true_polarity) internal_error(302);
    target_parts target = split_target(equation);
    if (!target.leaf) internal_error(301);
    if (target.leaf->kind != signal_leaf) internal_error(345);
    int index = target.leaf->code;
    // The enable flag is part of the key, so one signal may have both an output equation and an
    // enable equation in a block, but not two of either.
    std::pair<int, int> output{target.enable_flag, index};
    if (std::find(st.block_outputs.begin(), st.block_outputs.end(), output) != st.block_outputs.end())
        file_error(341);
    st.block_outputs.push_back(output);

    const symbol_entry& entry = symbol(index);
    if (st.reduction_choice == 3) {
        say("\n");
        if (target.enable_flag) say(text(message_id::enable_prefix));
        say(entry.name);
        reset_progress();
    }
    if (entry.kind != 1 && entry.kind != 2) file_error(329);
    const passlib::device_description& device = *st.device;
    // Nodes are numbered on from the pins: with 24 pins and 10 nodes, 1 to 34 pass.
    if (entry.pin_number < 1 || entry.pin_number > device.pin_count + device.node_count) file_error(328);
    const passlib::pin_description& pin = target_pin(entry);
    if (!carries_output(pin.pin_kind)) {
        logical_error(invalid_output, entry.name);
        return false;
    }
    expr_node* right = equation.second.get();
    if (!right) internal_error(354);
    // The low two bits hold the declared polarity: flags of 6 give 2, and 0 fits every kind of
    // inversion below.
    int declared = entry.flags & 3;
    if (target.enable_flag == 0) {
        switch (pin.output_path.inversion.kind) {
        case inversion_kind::none:
            if (declared == 2) file_error(345);
            break;
        case inversion_kind::inverted:
            if (declared == 1) file_error(348);
            invert(equation, *right);
            return true;
        case inversion_kind::fuse:
        case inversion_kind::kind_e:
            if (declared == 2) {
                invert(equation, *right);
                return true;
            } else if (declared == 0 && right->polarity == complemented) {
                // With no declared polarity the complement moves across: Y = /(A + B) becomes /Y =
                // A + B, leaving the sum itself as written.
                equation.polarity = complemented;
                right->polarity = true_polarity;
            }
            break;
        default: internal_error(303);
        }
    } else if (target.enable_flag == 1) {
        const passlib::enable& en = pin.output_path.enable;
        switch (en.kind) {
        case enable_kind::term:
        case enable_kind::kind_d:
        case enable_kind::fuse_term:
            if (en.active_low == 1) {
                invert(equation, *right);
                return true;
            }
            if (en.active_low != 0) internal_error(347);
            break;
        case enable_kind::pin: logical_error(enable_is_pin, entry.name); break;
        default: logical_error(no_enable, entry.name); break;
        }
    } else {
        internal_error(356);
    }
    return false;
}

bool keeps_exclusive_or(const expr_node& equation) {
    if (!is_assignment(equation)) internal_error(304);
    target_parts target = split_target(equation);
    if (!target.leaf || target.leaf->kind != signal_leaf) internal_error(500);
    const symbol_entry& entry = symbol(target.leaf->code);
    const passlib::device_description& device = *state().device;
    if (entry.pin_number < 1 || entry.pin_number > device.pin_count + device.node_count) file_error(328);
    const passlib::pin_description& pin = target_pin(entry);
    if (!carries_output(pin.pin_kind)) file_error(349);
    term_group_kind group = pin.output_path.term_group.kind;
    const expr_node* right = equation.second.get();
    // Only the root of the right side counts; an exclusive OR deeper in the expression does not
    // qualify.
    return (group == term_group_kind::xor_sums || group == term_group_kind::fuse_xor) && right &&
           right->is_true_operator(code_xor);
}

}  // namespace reduce

