/*
 * Extends the console reporter: ReportRuns prints runs as usual and also records nanoseconds per
 * operation by group (kernel/mode) and implementation; Finalize appends a markdown table of them,
 * with ours in cycles and as a ratio to the fastest peer. Cycles use the mean of the calibration
 * passed in before the runs and one taken in Finalize. Groups keep the order first seen until
 * Finalize sorts them by rank.
 */
#include "ratio_report.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ostream>

#include "calibration.hpp"

namespace halvo_bench {
namespace {

constexpr const char* PEERS[] = {"Eigen", "glm", "Odeint"};

// The table's order, whatever order the repetitions ran in.
constexpr const char* KERNELS[] = {"PGL4.apply", "PGL4.mul", "PGL4.det", "PGL4.inverse", "HomVec4.normalize",
                                   "fsDistance", "rk4Integrate", "rk4Step"};

// Two ranks per kernel: "PGL4.mul/latency" is index 1, second, so rank 3. A kernel missing from
// KERNELS gets index 8, sorting after every listed one.
std::size_t rank(const std::string& group) {
    const std::string kernel = group.substr(0, group.find('/'));
    const std::size_t index = std::find(std::begin(KERNELS), std::end(KERNELS), kernel) - std::begin(KERNELS);
    // Throughput before latency, and one trajectory before several.
    const std::string mode = group.substr(group.find('/') + 1);
    const bool second = mode == "latency" || mode.starts_with("4 ");
    return (index * 2) + (second ? 1 : 0);
}

// Truncated to 31 characters by snprintf if longer.
std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        // With repetitions only the median aggregate counts, mean and deviation are skipped;
        // without them the single run is used.
        const bool is_median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !is_median) continue;
        const auto ops = run.counters.find("ops");
        // Runs without a positive ops counter cannot be turned into time per operation.
        if (ops == run.counters.end() || ops->second.value <= 0.0) continue;

        const std::string& name = run.run_name.function_name;
        const std::size_t slash = name.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string group = name.substr(0, slash);
        const std::string impl = name.substr(slash + 1);
        // groups_ keeps first-seen order; timings_ holds the values.
        if (!timings_.contains(group)) groups_.push_back(group);
        Timing& timing = timings_[group][impl];
        // A median, once there, is not replaced by a single repetition.
        if (timing.is_median && !is_median) continue;
        // Converts the adjusted time from run.time_unit to seconds, then to nanoseconds, and
        // divides by the ops count.
        const double ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        timing = Timing{ns / ops->second.value, is_median};
    }
}

void RatioReporter::Finalize() {
    std::ostream& out = GetOutputStream();
    const double cycles_per_ns_after = measureCyclesPerNanosecond();
    // The mean of both calibrations, as the clock may have moved during the runs.
    const double cycles_per_ns = (cycles_per_ns_before_ + cycles_per_ns_after) / 2.0;
    out << "\nPer operation, at " << formatted("%.3f", cycles_per_ns) << " cycles/ns (calibration loop: "
        << formatted("%.3f", cycles_per_ns_before_) << " before the run, " << formatted("%.3f", cycles_per_ns_after)
        << " after):\n\n";
    // The fixed order of the table's columns; a row with no timing for a column prints a dash
    // there.
    out << "| kernel / mode | ours ns | ours cycles | ours inlined ns | Eigen ns | glm ns | Odeint ns | ours / best peer |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|---:|\n";
    // Stable, so groups of equal rank keep their first-seen order.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    for (const std::string& group : groups_) {
        const auto& impls = timings_[group];
        const auto ours = impls.find("ours");
        out << "| " << group << " | ";
        if (ours != impls.end()) {
            out << formatted("%.2f", ours->second.ns_per_op) << " | "
                << formatted("%.1f", ours->second.ns_per_op * cycles_per_ns) << " | ";
        } else {
            out << "– | – | ";
        }
        const auto inlined = impls.find("ours-inlined");
        out << (inlined != impls.end() ? formatted("%.2f", inlined->second.ns_per_op) : std::string("–")) << " | ";
        // Stays infinite when no peer ran for this group, and then no ratio is printed.
        double best = std::numeric_limits<double>::infinity();
        for (const char* peer : PEERS) {
            const auto it = impls.find(peer);
            if (it == impls.end()) {
                out << "– | ";
                continue;
            }
            best = std::min(best, it->second.ns_per_op);
            out << formatted("%.2f", it->second.ns_per_op) << " | ";
        }
        const bool comparable = ours != impls.end() && best < std::numeric_limits<double>::infinity();
        out << (comparable ? formatted("%.2f", ours->second.ns_per_op / best) : std::string("–")) << " |\n";
    }
    out.flush();
    ConsoleReporter::Finalize();
}

}  // namespace halvo_bench
