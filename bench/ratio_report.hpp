// The console report, followed by a table per kernel and mode: nanoseconds and cycles per
// operation for each implementation, and ours over the best peer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace halvo_bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, as the library's own console report does. The clock measured
    // before the run; the table takes the mean of it and the clock measured after.
    RatioReporter(double cycles_per_ns_before, bool colour)
        : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular), cycles_per_ns_before_(cycles_per_ns_before) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Timing {
        double ns_per_op = 0.0;
        bool is_median = false;
    };

    double cycles_per_ns_before_;
    // "kernel/mode" → implementation → its time.
    std::vector<std::string> groups_;
    std::map<std::string, std::map<std::string, Timing>> timings_;
};

}  // namespace halvo_bench
