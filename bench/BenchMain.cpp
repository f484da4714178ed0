// The main of every benchmark program. The suite prints its console lines
// (warnings, caught errors, progress) through std::cout; a benchmark's
// results go to standard output too, often as JSON that a script reads, so
// here the console lines are sent to standard error and the results keep
// standard output to themselves.
#include <benchmark/benchmark.h>

#include <iostream>
#include <ostream>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::ostream results(std::cout.rdbuf());
    // For the rest of the process: objects the cases keep until exit (an
    // engine, a project) still print while they are torn down, after main.
    // The standard streams outlive every other object, so std::cout may
    // keep standard error's buffer to the end.
    std::cout.rdbuf(std::cerr.rdbuf());
    benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
    display->SetOutputStream(&results);
    display->SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(display);
    benchmark::Shutdown();
    results.flush();
    return 0;
}
