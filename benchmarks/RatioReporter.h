#pragma once
// A console reporter that keeps each benchmark's real time per iteration, so
// that a benchmark program can print ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  // Milliseconds (or the unit the benchmark reports in) by benchmark name.
  std::map<std::string, double> ms;
};
