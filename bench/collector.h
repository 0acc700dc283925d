// What the Google Benchmark programs share: a reporter that keeps Google Benchmark's report on
// stderr and remembers the time per item of every benchmark, for the one table make bench prints.
#pragma once

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace kolibra::bench {

class Collector : public benchmark::ConsoleReporter {
 public:
  // Runs the registered benchmarks, as far as the command line's flags select them.
  void RunAll(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(this);
    benchmark::Shutdown();
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (const auto rate = run.counters.find("items_per_second"); rate != run.counters.end()) {
        nanoseconds_[run.benchmark_name()] = 1e9 / rate->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Zero for a benchmark that did not run (filtered out by --benchmark_filter).
  double NanosecondsPerItem(const std::string& name) const {
    const auto found = nanoseconds_.find(name);
    return found == nanoseconds_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace kolibra::bench
