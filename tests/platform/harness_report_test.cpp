// The harness as a user sees it: halvo_check's stand-in run as a child, standard error in a
// pipe, compared line by line.
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "report.hpp"

namespace {

using halvo_test::parseReport;
using halvo_test::runChild;

const std::string kFixture = HALVO_FIXTURE_PATH;

std::string tail(const std::string& s, std::size_t n) { return s.size() < n ? s : s.substr(s.size() - n); }

TEST(HarnessReport, MixedTableLineByLine) {
    const auto child = runChild({.program = kFixture});
    const auto report = parseReport(child.err);
    const std::vector<std::string> expected = {
        "1/6 fixture.test.passes...OK",
        "2/6 fixture.test.fails...actual 0.25, not within absolute tolerance 1e-10 of expected 0.5",
        "FAIL (TestExpectedApproxEqAbs)",
        "<trace>",
        "3/6 fixture.test.skips...SKIP",
        "4/6 fixture.test.leaks...OK",
        "[gpa] (err): memory address 0xADDR leaked: ",
        "<trace>",
        "5/6 fixture.test.logs an error...[fixture] (err): something went wrong",
        "OK",
        "6/6 fixture.test.arena released on a failing path...FAIL (TestUnexpectedResult)",
        "<trace>",
        "3 passed; 1 skipped; 2 failed.",
        "2 errors were logged.",
        "1 tests leaked memory.",
    };
    EXPECT_EQ(report.outline, expected) << child.err;
    EXPECT_EQ(child.exit_code, 1);
    ASSERT_EQ(report.traces.size(), 3u);

    // The error return trace: where the assertion made the error, then where the case passed it up.
    const auto& failed = report.traces[0];
    ASSERT_EQ(failed.size(), 2u) << child.err;
    EXPECT_TRUE(failed[0].file.ends_with("/assertions.cpp")) << failed[0].file;
    EXPECT_TRUE(failed[1].file.ends_with("/harness_fixture.cpp")) << failed[1].file;
    EXPECT_EQ(failed[1].source, "    HALVO_TRY(compareHalves());");
    EXPECT_EQ(failed[1].function, "fixture::fails_body()");
    EXPECT_EQ(failed[1].binary, "harness_fixture");

    // The leak's trace is the allocation's stack, down to the case.
    bool saw_case = false;
    for (const auto& frame : report.traces[1]) saw_case = saw_case || frame.source.find("allocate(64, 8)") != std::string::npos;
    EXPECT_TRUE(saw_case) << child.err;
}

TEST(HarnessReport, ErrorReturnTraceNamesTheAssertionThatFailed) {
    // The first, a middle and the last of seven identical assertions in one function.
    for (const int at : {1, 4, 7}) {
        const auto child = runChild({.program = kFixture,
                                     .env = {{"HALVO_FIXTURE_TABLE", "in-a-row"}, {"HALVO_FIXTURE_FAIL_AT", std::to_string(at)}}});
        const auto report = parseReport(child.err);
        ASSERT_EQ(report.traces.size(), 1u) << child.err;
        std::vector<std::string> in_case;  // the case's own entries, by the source line under each
        for (const auto& frame : report.traces[0]) {
            if (frame.file.ends_with("/harness_fixture.cpp")) in_case.push_back(frame.source);
        }
        const std::vector<std::string> expected = {
            "    HALVO_TRY(halvo_platform::expectApproxEqAbs(measured(" + std::to_string(at) + "), 0.0, 1e-10));"};
        EXPECT_EQ(in_case, expected) << child.err;
    }
}

struct SummaryRow {
    const char* table;
    std::string summary;
    int exit_status;
};

TEST(HarnessReport, SummaryVariantsAndExitStatus) {
    const SummaryRow rows[] = {
        {"passing", "2/2 fixture.test.passes...OK\nAll 2 tests passed.\n", 0},
        {"skipping", "2/2 fixture.test.skips...SKIP\n1 passed; 1 skipped; 0 failed.\n", 0},
    };
    for (const SummaryRow& row : rows) {
        const auto child = runChild({.program = kFixture, .env = {{"HALVO_FIXTURE_TABLE", row.table}}});
        EXPECT_EQ(tail(child.err, row.summary.size()), row.summary) << row.table;
        EXPECT_EQ(child.exit_code, row.exit_status) << row.table;
    }
}

TEST(HarnessReport, PanicAbortsWithMessageAndTraceAndNoSummary) {
    const auto child = runChild({.program = kFixture, .env = {{"HALVO_FIXTURE_TABLE", "panicking"}}});
    EXPECT_EQ(child.signal, SIGABRT);
    const auto report = parseReport(child.err);
    ASSERT_GE(report.outline.size(), 3u) << child.err;
    EXPECT_EQ(report.outline[0], "1/2 fixture.test.passes...OK");
    EXPECT_TRUE(report.outline[1].starts_with("2/2 fixture.test.panics...thread ")) << report.outline[1];
    EXPECT_TRUE(report.outline[1].ends_with(" panic: index out of bounds: index 4, len 4")) << report.outline[1];
    EXPECT_EQ(report.outline[2], "<trace>");
    EXPECT_EQ(report.outline.size(), 3u) << child.err;  // no summary
}

TEST(HarnessCommandLine, BadArgumentsStopWithTheirMessageAndNoSummary) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    const Row rows[] = {
        {{"--verbose"}, "unrecognized command line argument\n"},
        {{"--listen=-", "extra"}, "unrecognized command line argument\n"},
        {{std::string(5000, 'x')}, "unable to parse command line args\n"},
        {{"--listen=-", std::string(4096, 'y')}, "unable to parse command line args\n"},
    };
    for (const Row& row : rows) {
        const auto child = runChild({.program = kFixture, .args = row.args, .env = {{"HALVO_FIXTURE_TABLE", "passing"}}});
        EXPECT_EQ(child.err, row.message);
        EXPECT_NE(child.exit_code, 0);
        EXPECT_EQ(child.signal, 0);
    }
}

}  // namespace

namespace {

TEST(FaultHandler, PrintsOneLineAndTheTraceFromTheFaultThenAborts) {
    struct Row {
        const char* table;
        std::string line;     // what follows the case's header
        std::string source;   // the faulting line, first in the trace
    };
    const Row rows[] = {
        {"segfault", "1/1 fixture.test.writes through a null pointer...Segmentation fault at address 0xADDR",
         "    *null_pointer = 1;"},
        // A general-protection fault comes without an address: 0 would be a lie.
        {"non-canonical", "1/1 fixture.test.writes to a non-canonical address...Segmentation fault at an unknown address",
         R"src(    asm volatile("movl $1, (%0)" : : "r"(0x8000000000001234) : "memory");)src"},
        {"divide-by-zero", "1/1 fixture.test.divides by zero...Arithmetic exception at address 0xADDR",
         "    volatile int quotient = dividend / zero;"},
    };
    for (const Row& row : rows) {
        const auto child = runChild({.program = kFixture, .env = {{"HALVO_FIXTURE_TABLE", row.table}}});
        EXPECT_EQ(child.signal, SIGABRT) << row.table;
        const auto report = parseReport(child.err);
        const std::vector<std::string> expected = {row.line, "<trace>"};
        EXPECT_EQ(report.outline, expected) << child.err;
        ASSERT_FALSE(report.traces.empty()) << child.err;
        EXPECT_EQ(report.traces[0].front().source, row.source) << child.err;
    }
    // The address is the faulting one: a write through null faults at 0.
    const auto child = runChild({.program = kFixture, .env = {{"HALVO_FIXTURE_TABLE", "segfault"}}});
    EXPECT_NE(child.err.find("Segmentation fault at address 0x0\n"), std::string::npos) << child.err;
}

TEST(StackTrace, StrippedExecutablePrintsAddressesOnly) {
    const auto child = runChild({.program = HALVO_STRIPPED_FIXTURE_PATH});
    const auto report = parseReport(child.err);
    ASSERT_EQ(report.traces.size(), 3u) << child.err;
    // The leak's stack trace: the innermost frames are the program's own; only a shared C
    // library (in a sanitizer build) may still have symbols of its own further out.
    const auto& leak = report.traces[1];
    EXPECT_EQ(leak.front().file, "???");
    EXPECT_EQ(leak.front().function, "???");
    for (const auto& frame : leak) {
        EXPECT_EQ(frame.file.find(HALVO_SOURCE_DIR), std::string::npos) << frame.file;
        EXPECT_EQ(frame.binary, "harness_fixture_stripped");
    }
    // The error return traces need no debug information: each place is recorded in the code.
    for (const auto& trace : {report.traces[0], report.traces[2]}) {
        EXPECT_TRUE(trace.front().file.ends_with("/assertions.cpp")) << child.err;
        EXPECT_EQ(trace.back().binary, "harness_fixture_stripped");
    }
    EXPECT_EQ(report.outline.back(), "1 tests leaked memory.");
}

}  // namespace
