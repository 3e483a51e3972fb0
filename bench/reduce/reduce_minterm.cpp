// REDUCE with the literal minterm-enumerating covering test in place of the
// exact fast one: the whole process the bench measures against.
#include "minterm_cover_test.h"
#include "reduce/presto.h"
#include "reduce/reduce_run.h"

int main(int argc, char** argv) {
    minterm_oracle::minterm_covering_test test;
    reduce::set_covering_test(&test);
    return reduce::run_reduce(argc, argv);
}
