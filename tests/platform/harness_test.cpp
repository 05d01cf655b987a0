// The harness run in-process over a test-only table: outcomes, counts and the leak report.
#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory_resource>
#include <string>
#include <vector>

#include "captured_stderr.hpp"
#include "platform/harness/case_runner.hpp"
#include "platform/harness/terminal_report.hpp"

namespace harness_cases {

using halvo_platform::Status;

// Set by the leaks case to the block it never frees, so the leak-report test can format the exact
// address it expects.
void* leaked_address = nullptr;

HALVO_CHECK_CASE(passes, "t.passes") { return halvo_platform::expectTrue(true); }
// The values differ by 1.0, more than the 0.5 tolerance, so the check yields an error and
// HALVO_TRY returns it as the case's result.
HALVO_CHECK_CASE(fails, "t.fails") {
    HALVO_TRY(halvo_platform::expectApproxEqAbs(1.0, 2.0, 0.5));
    return {};
}
// Returning SkipTest counts as skipped, not failed.
HALVO_CHECK_CASE(skips, "t.skips") { return std::unexpected(halvo_platform::Error::SkipTest); }
HALVO_CHECK_CASE(leaks, "t.leaks") {
    leaked_address = halvo_platform::testAllocator().allocate(100, 16);
    return {};
}
HALVO_CHECK_CASE(logs, "t.logs") {
    // Only the err-level message is counted: the row for this case expects one logged error from
    // two calls.
    halvo_platform::log(halvo_platform::LogLevel::err, "t", "one");
    halvo_platform::log(halvo_platform::LogLevel::warn, "t", "not counted");
    return {};
}
HALVO_CHECK_CASE(frees, "t.frees what it allocates") {
    auto& allocator = halvo_platform::testAllocator();
    void* p = allocator.allocate(10, 8);
    allocator.deallocate(p, 10, 8);
    return {};
}
HALVO_CHECK_CASE(arena_fails, "t.arena released on a failing path") {
    // When HALVO_TRY returns early, the arena's destructor releases its 64 KiB from the test
    // allocator, so this case fails without leaking.
    std::pmr::monotonic_buffer_resource arena{&halvo_platform::testAllocator()};
    (void)arena.allocate(1 << 16, 8);
    HALVO_TRY(halvo_platform::expectTrue(false));
    return {};
}

}  // namespace harness_cases

namespace {

using halvo_platform::CaseOutcome;
using halvo_platform::Error;

// Uses a report step that does nothing. The captured text is read only when `printed` is given,
// and is otherwise dropped with the capture.
CaseOutcome runQuietly(const halvo_platform::CheckCase& check, std::string* printed = nullptr) {
    halvo_test::CapturedStderr err;
    const CaseOutcome outcome = halvo_platform::runCase(check, [](const CaseOutcome&) {});
    if (printed != nullptr) *printed = err.read();
    return outcome;
}

struct OutcomeRow {
    const halvo_platform::CheckCase* check;
    bool failed, skipped, leaked;
    std::uint64_t errors_logged;
};

TEST(RunCase, ReportsFailSkipLeakAndLoggedErrors) {
    const OutcomeRow rows[] = {
        {&harness_cases::passes, false, false, false, 0},
        {&harness_cases::fails, true, false, false, 0},
        {&harness_cases::skips, false, true, false, 0},
        {&harness_cases::leaks, false, false, true, 1},  // the leak report is an error-level message
        {&harness_cases::logs, false, false, false, 1},
        {&harness_cases::frees, false, false, false, 0},
        {&harness_cases::arena_fails, true, false, false, 0},
    };
    for (const OutcomeRow& row : rows) {
        const CaseOutcome outcome = runQuietly(*row.check);
        EXPECT_EQ(outcome.failed(), row.failed) << row.check->name;
        EXPECT_EQ(outcome.skipped(), row.skipped) << row.check->name;
        EXPECT_EQ(outcome.leaked, row.leaked) << row.check->name;
        EXPECT_EQ(outcome.errors_logged, row.errors_logged) << row.check->name;
    }
}

TEST(RunCase, LeakReportNamesTheLeakedAddressAndWhereItWasAllocated) {
    std::string printed;
    ASSERT_TRUE(runQuietly(harness_cases::leaks, &printed).leaked);
    // The address as the C library writes it in lower-case hexadecimal, not by the harness's own formatter.
    char address[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(address, sizeof address, "%" PRIxPTR, reinterpret_cast<std::uintptr_t>(harness_cases::leaked_address));
    // The header ends with "leaked: " and a newline, and the allocation's trace follows on later
    // lines.
    const std::string expected_head = "[gpa] (err): memory address 0x" + std::string(address) + " leaked: \n";
    EXPECT_EQ(printed.substr(0, expected_head.size()), expected_head);
    EXPECT_NE(printed.find("harness_test.cpp"), std::string::npos) << printed;
    EXPECT_NE(printed.find("leaked_address = halvo_platform::testAllocator().allocate(100, 16);"), std::string::npos);
}

TEST(RunCase, ReportStepSeesTheOutcomeBeforeLeaksAreCounted) {
    bool reported = false;
    halvo_test::CapturedStderr err;
    (void)halvo_platform::runCase(harness_cases::leaks, [&](const CaseOutcome& o) {
        reported = true;
        EXPECT_FALSE(o.leaked);
        EXPECT_EQ(err.read(), "");  // nothing was reported yet
    });
    EXPECT_TRUE(reported);
}

TEST(RunAll, CountsAndExitStatus) {
    using namespace harness_cases;
    struct Row {
        std::vector<const halvo_platform::CheckCase*> cases;
        std::size_t passed, skipped, failed, leaked;
        std::uint64_t errors_logged;
        int exit_status;
    };
    const Row rows[] = {
        {{&passes, &skips, &frees}, 2, 1, 0, 0, 0, 0},
        {{&passes, &fails}, 1, 0, 1, 0, 0, 1},
        {{&leaks}, 1, 0, 0, 1, 1, 1},  // a leaking case still passes; its report is a logged error
        {{&logs}, 1, 0, 0, 0, 1, 1},
        {{}, 0, 0, 0, 0, 0, 0},
    };
    // A single capture for all rows keeps runAll's printing out of the test's output.
    halvo_test::CapturedStderr err;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.cases.size() << " cases");
        // Going by the rows, the exit status is 1 when any case failed or any error was logged,
        // and 0 otherwise, including for an empty list.
        const halvo_platform::RunSummary summary = halvo_platform::runAll(row.cases, {});
        EXPECT_EQ(summary.passed, row.passed);
        EXPECT_EQ(summary.skipped, row.skipped);
        EXPECT_EQ(summary.failed, row.failed);
        EXPECT_EQ(summary.leaked, row.leaked);
        EXPECT_EQ(summary.errors_logged, row.errors_logged);
        EXPECT_EQ(summary.exitStatus(), row.exit_status);
    }
}

}  // namespace
