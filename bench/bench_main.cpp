// The main of the benchmark programs that have none of their own (bench/bench_run.h).
#include "bench/bench_run.h"

int main(int argc, char** argv) { return Bench_main(argc, argv); }
