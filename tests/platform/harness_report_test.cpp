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

    // The error return trace: two places, where the assertion made the error, then where the
    // case passed it up. A place prints as several frames, all at its address, where the
    // compiler expanded calls inline (clang folds the assertion's helper into its caller).
    std::vector<std::vector<halvo_test::TraceFrame>> places;
    for (const auto& frame : report.traces[0]) {
        if (places.empty() || places.back().front().address != frame.address) places.emplace_back();
        places.back().push_back(frame);
    }
    ASSERT_EQ(places.size(), 2u) << child.err;
    for (const auto& frame : places[0]) EXPECT_TRUE(frame.file.ends_with("/assertions.cpp")) << frame.file;
    const auto& passed_up = places[1].front();
    EXPECT_TRUE(passed_up.file.ends_with("/harness_fixture.cpp")) << passed_up.file;
    EXPECT_EQ(passed_up.source, "    HALVO_TRY(compareHalves());");
    EXPECT_EQ(passed_up.binary, "harness_fixture");

    // The leak's trace is the allocation's stack, down to the case.
    bool saw_case = false;
    for (const auto& frame : report.traces[1]) saw_case = saw_case || frame.source.find("allocate(64, 8)") != std::string::npos;
    EXPECT_TRUE(saw_case) << child.err;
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
    for (const auto& trace : report.traces) {
        // The innermost frames are the program's own; only a shared C library (in a sanitizer
        // build) may still have symbols of its own further out.
        EXPECT_EQ(trace.front().file, "???");
        EXPECT_EQ(trace.front().function, "???");
        for (const auto& frame : trace) {
            EXPECT_EQ(frame.file.find(HALVO_SOURCE_DIR), std::string::npos) << frame.file;
            EXPECT_EQ(frame.binary, "harness_fixture_stripped");
        }
    }
    EXPECT_EQ(report.outline.back(), "1 tests leaked memory.");
}

}  // namespace
