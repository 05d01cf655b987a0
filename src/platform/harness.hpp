// The test harness: runs registered check cases and reports them on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/platform.hpp"
#include "platform/terminal.hpp"

namespace halvo_platform {

struct CaseOutcome {
    std::optional<Error> error;  // the case's error; SkipTest for a skipped case
    bool leaked = false;
    std::uint64_t errors_logged = 0;  // error-level messages during the case, leak reports included
    bool failed() const { return error.has_value() && *error != Error::SkipTest; }
    bool skipped() const { return error == Error::SkipTest; }
};

// Runs one case with a fresh leak-checking allocator and the log threshold at warn; calls
// `report` with the outcome after the case returns and before the allocator is torn down (so
// that leak reports follow the case's own line), then counts a leak.
template <typename Report>
CaseOutcome runCase(const CheckCase& check, Report&& report);

struct RunSummary {
    std::size_t passed = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
    std::size_t leaked = 0;
    std::uint64_t errors_logged = 0;
    int exitStatus() const { return failed == 0 && leaked == 0 && errors_logged == 0 ? 0 : 1; }
};

// Runs every case in order and prints the per-case lines and the summary: every case when
// standard error is not a terminal, else only the skipped and failed ones.
RunSummary runAll(std::span<const CheckCase* const> cases, const TerminalSettings& terminal);

// The whole process behind main(): start-up, the command line, then terminal or server mode.
// Returns the exit status.
int harnessMain(int argc, char** argv, std::span<const CaseTable> tables);

}  // namespace halvo_platform

#include "platform/harness_run_case.hpp"
