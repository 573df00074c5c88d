/*
 * Runs the benchmarks the command line selects and turns any that reported an error into exit
 * status 1. Results pass through a reporter that notes errored runs and hands everything on to the
 * library's default display. Bench_main takes the arguments first, because the library reads its
 * filter and output format from them before a run.
 */
#include "bench/bench_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The display reporter the command line asks for (console, JSON or CSV), with the runs that
// reported an error noted on the way.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
public:
    // Takes ownership of the display, which the unique_ptr deletes, so the caller must not free
    // it.
    explicit ErrorNotingReporter(benchmark::BenchmarkReporter* display) : display(display) {}

    bool ReportContext(const Context& context) override { return display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
        display->ReportRuns(reports);
    }
    void Finalize() override { display->Finalize(); }

    // One entry for each errored run, so a benchmark registered with several arguments can appear
    // several times.
    std::vector<std::string> failed;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display;
};

}  // namespace

int Bench_run_specified()
{
    ErrorNotingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.failed.empty())
        return 0;
    std::fprintf(stderr, "%zu benchmark(s) reported an error and have no figure:\n", reporter.failed.size());
    for (const std::string& f : reporter.failed)
        std::fprintf(stderr, "  %s\n", f.c_str());
    return 1;
}

int Bench_main(int argc, char** argv)
{
    // Writable arrays, since Initialize takes a char** and a string literal is const; the list
    // ends in a null as argv does.
    char program[] = "benchmark";
    char* no_arguments[] = {program, nullptr};
    if (!argv || argc < 1) {
        argc = 1;
        argv = no_arguments;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left beyond the program name is
    // unknown.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = Bench_run_specified();
    benchmark::Shutdown();
    return status;
}
