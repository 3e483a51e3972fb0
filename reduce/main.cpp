#include "reduce/reduce_run.h"

int main(int argc, char** argv) { return reduce::run_reduce(argc, argv); }
