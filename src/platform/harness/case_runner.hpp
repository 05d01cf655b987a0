// Running one check case: the outcome the report and server mode both decide from.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/harness/error_trace.hpp"
#include "platform/harness/leak_checking_resource.hpp"
#include "platform/harness/log.hpp"
#include "platform/platform.hpp"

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
// that leak reports follow the case's own line), then counts a leak. A template, in the
// header, since the report step is the caller's.
template <typename Report>
CaseOutcome runCase(const CheckCase& check, Report&& report) {
    LeakCheckingResource allocator;
    CaseOutcome outcome;
    const std::uint64_t errors_before = loggedErrorCount();
    {
        const ScopedTestAllocator installed(allocator);
        setLogThreshold(LogLevel::warn);
        clearErrorTrace();
        if (const Status status = check.run(); !status) outcome.error = status.error();
        outcome.errors_logged = loggedErrorCount() - errors_before;
        report(static_cast<const CaseOutcome&>(outcome));
        outcome.leaked = allocator.releaseLeaks() != 0;
    }
    outcome.errors_logged = loggedErrorCount() - errors_before;
    return outcome;
}

}  // namespace halvo_platform
