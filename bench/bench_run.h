// The run of a benchmark program: the benchmarks its command line selects, reported on the console
// as Google Benchmark reports them, and the program's exit status.  A benchmark that reports an
// error (SkipWithError: its set-up failed, a request was not answered as it should be) has no
// figure, so the program then exits 1 and `make bench` fails on it instead of passing with the
// figure missing.  Every benchmark program runs through here: the shared main (bench_main.cpp)
// for most, a program's own main through Bench_run_specified.
#pragma once

// Runs the selected benchmarks (after benchmark::Initialize) and names on standard error those
// that reported an error; 0 when none did, else 1.
int Bench_run_specified();
// A benchmark program's whole main: the command line taken (1 for an argument it does not know),
// the benchmarks run, the library shut down; the exit status of Bench_run_specified.
int Bench_main(int argc, char** argv);
