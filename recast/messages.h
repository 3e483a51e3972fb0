// RECAST's message catalogue: intermediate-file errors (TG) for faults in
// the .tm1 input or the design, internal errors (TH) for broken invariants.
#pragma once

namespace recast {

// "\nIntermediate file error: TG%d\n"; a number outside the catalogue is
// internal error 240.
[[noreturn]] void tg_error(int number);
// "\nInternal error: TH%d\n".
[[noreturn]] void th_error(int number);

// Whether a number is in the TG catalogue, and what it stands for.
const char* tg_condition(int number);

// Our own numbers for conditions the catalogue leaves open.
constexpr int tg_eof_in_text_record = 256;  // end of file inside an "X" record
constexpr int tg_too_deep = 257;            // expression nested too deeply

}  // namespace recast
