// Why the faults left undetected after generation are left. A fault whose
// stuck fuse never changes the value of its OR group (or of its enable,
// reset or preset term) under any values of the signals that group reads is
// redundant: no input and no register state changes an output or a
// register with it. The proof is an exhaustive search over those signals
// (inputs, register feedback, pins read back), each taking both levels
// independently: that covers every reachable case and more, so a fault it
// passes cannot be exposed. It is tried where the group reads at most
// proof_signals signals. Faults not proved keep the evidence generation
// gathered (exposed only where a driven pin is driven against the part) or
// are left as not exposed by the search.
#pragma once

#include "vecgrade/fault_table.h"
#include "vecgrade/test_model.h"

namespace vecgrade {

constexpr int proof_signals = 20;

// True when the fault (stuck-at-1: the fuse; stuck-at-0: any fuse of the
// term) is proved redundant on the model's fuse map.
bool proved_redundant(const test_model& model, int fuse, bool sa1);

// Gives every undetected entry of the table its reason.
void explain_undetected(const test_model& model, fault_table& faults);

}  // namespace vecgrade
