// runCase, kept in a header because it takes the report step as a template argument.
#pragma once

#include "platform/error_trace.hpp"
#include "platform/leak_checking_resource.hpp"
#include "platform/log.hpp"

namespace halvo_platform {

// Runs one case under a fresh leak-checking allocator with the log threshold at warn and an empty
// error trace. It hands the outcome to `report` before leaks are released, so the report sees the
// case's error and the errors it logged, but `leaked` is still false.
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
        // The const view lets `report` read the outcome but not change what is returned.
        report(static_cast<const CaseOutcome&>(outcome));
        outcome.leaked = allocator.releaseLeaks() != 0;
    }
    // Counted again after the allocator's scope ends, so errors logged after the report, up to the
    // allocator's removal, are counted in the returned outcome too.
    outcome.errors_logged = loggedErrorCount() - errors_before;
    return outcome;
}

}  // namespace halvo_platform
