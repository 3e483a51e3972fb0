// Grading ("coverage analysis"): the designer's vectors run through the
// model in order; every passing vector marks the stuck faults it would
// expose, the first failing vector ends grading and is dropped with every
// vector after it.
#pragma once

#include <iosfwd>

#include "vecgrade/fault_table.h"
#include "vecgrade/status.h"
#include "vecgrade/test_model.h"
#include "vecgrade/vectors.h"

namespace vecgrade {

struct grading_trace {
    std::ostream* terms = nullptr;     // debug letter T
    std::ostream* failures = nullptr;  // debug letter V
};

// Compares the model's pin values (after simulating `vector`) with the
// vector's expectations; 0 when every observed pin matches.
int compare_vector(const test_model& model, const uint8_t* vector, int number, std::ostream* failures);

// Marks, from the model's state after simulating `vector`, every fault the
// vector exposes at its observed pins (the preload exception included).
void mark_vector(const test_model& model, const uint8_t* vector, int number, fault_table& faults,
                 std::ostream* terms);

// Simulates one vector, compares and marks: 0 when it passes.
int check_and_mark(test_model& model, const uint8_t* vector, int number, fault_table& faults,
                   const grading_trace& trace);

// Grades the user's list (empties it when coverage is not requested).
void grade(test_model& model, vector_list& user, fault_table& faults, bool coverage, status_line& status,
           const grading_trace& trace);

}  // namespace vecgrade
