// The fault handler under hostile timing: a signal from another process at a random moment
// while the case holds the unwinder's, the heap's or standard error's lock, or is inside a
// throw, a real stack overflow under a small stack limit, a fault on the progress display's
// thread, and a parent that blocks the fault signals or limits the size of files. Every child
// must end by SIGABRT after its one line; a child that is still running after the deadline has
// hung.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_process.hpp"
#include "sanitized.hpp"

namespace {

using halvo_test::ChildResult;
using halvo_test::kSanitized;

const std::string kFixture = HALVO_FIXTURE_PATH;

// A sanitizer's runtime makes each child far slower to start and to report.
constexpr int kSignalAttempts = kSanitized ? 20 : 200;

// Beyond the handler's own watchdog, so that a hang is told apart from a slow report.
constexpr auto kDeadline = std::chrono::seconds(20);

struct Run {
    const char* table;
    std::size_t stack_bytes = 0;  // RLIMIT_STACK of the child; 0 leaves it
    // With a value: SIGSEGV is sent this long after the case's header has been printed.
    std::optional<std::chrono::microseconds> signal_after{};
    // With a value: standard error is a pipe with only this much room left that nobody reads
    // until the child has ended, so that a longer report blocks.
    std::optional<std::size_t> stderr_room{};
    bool fault_signals_blocked = false;  // SIGSEGV, SIGILL, SIGBUS and SIGFPE blocked before exec
    // With a value: standard error is a file, and the child's RLIMIT_FSIZE this many bytes.
    std::optional<std::size_t> stderr_file_limit{};
};

ChildResult runFixture(const Run& run) {
    bool signalled = !run.signal_after.has_value();
    return halvo_test::runChild({
        .program = kFixture,
        .env = {{"HALVO_FIXTURE_TABLE", run.table}},
        .stack_bytes = run.stack_bytes,
        .file_size_bytes = run.stderr_file_limit.value_or(0),
        .blocked = run.fault_signals_blocked ? std::vector{SIGSEGV, SIGILL, SIGBUS, SIGFPE} : std::vector<int>{},
        .error_room = run.stderr_room,
        .error_to_file = run.stderr_file_limit.has_value(),
        .on_error_output =
            [&](pid_t child, std::string_view err) {
                if (signalled || err.find("...") == std::string_view::npos) return;
                std::this_thread::sleep_for(*run.signal_after);
                ::kill(child, SIGSEGV);
                signalled = true;
            },
        .deadline = kDeadline,
    });
}

TEST(FaultHandler, SignalFromOutsideAtRandomMomentsAlwaysAbortsWithItsLine) {
    const std::string expected = "1/1 fixture.test.allocates until a signal ends it...Segmentation fault sent by pid " +
                                 std::to_string(::getpid()) + "\n";
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    int failures = 0;
    for (int attempt = 0; attempt < kSignalAttempts && failures < 3; ++attempt) {
        const auto delay = std::chrono::microseconds(delay_us(random));
        const ChildResult ended = runFixture({.table = "allocating", .signal_after = delay});
        const bool ok = !ended.hung && ended.signal == SIGABRT && ended.err.starts_with(expected);
        if (!ok) ++failures;
        EXPECT_TRUE(ok) << "attempt " << attempt << " after " << delay.count() << " us: "
                        << (ended.hung ? "hung" : "signal " + std::to_string(ended.signal)) << "\n" << ended.err;
    }
}

TEST(FaultHandler, StackOverflowUnderASmallStackLimitAborts) {
    // 12 KiB runs out wherever the program happens to be, even in start-up; the others in the
    // case's recursion, at a point that moves with the limit: in the recursion, the unwinder
    // or the heap.
    for (std::size_t kib = 256; kib < 256 + 40 * 12; kib += 12) {
        const std::size_t stack_bytes = kib * 1024;
        const ChildResult ended = runFixture({.table = "overflow", .stack_bytes = stack_bytes});
        EXPECT_FALSE(ended.hung) << stack_bytes << "\n" << ended.err;
        EXPECT_EQ(ended.signal, SIGABRT) << stack_bytes << "\n" << ended.err;
        EXPECT_NE(ended.err.find("Segmentation fault at address 0x"), std::string::npos) << stack_bytes << "\n" << ended.err;
    }
    if (kSanitized) return;  // the sanitizer's runtime needs more than 12 KiB before main

    // Where the stack starts moves with address-space randomisation, and now and then 12 KiB
    // is gone before main has installed the handler: such a child dies by SIGSEGV having
    // written nothing, which no handler of the program's can prevent. Every child that got as
    // far as the handler must end like the others, and most get that far.
    constexpr int kTries = 10;
    int before_the_handler = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const ChildResult ended = runFixture({.table = "overflow", .stack_bytes = 12 * 1024});
        EXPECT_FALSE(ended.hung) << attempt << "\n" << ended.err;
        if (ended.signal == SIGSEGV && ended.err.empty()) {
            ++before_the_handler;
            continue;
        }
        EXPECT_EQ(ended.signal, SIGABRT) << attempt << "\n" << ended.err;
        EXPECT_NE(ended.err.find("Segmentation fault at address 0x"), std::string::npos) << attempt << "\n" << ended.err;
    }
    EXPECT_LT(before_the_handler, kTries / 2);
}

TEST(FaultHandler, AStuckReportIsEndedByTheWatchdog) {
    struct Row {
        std::size_t room;
        std::string report;  // what got through
    };
    const std::string header = "1/1 fixture.test.writes through a null pointer...";
    const Row rows[] = {
        {100, header + "Segmentation fault at address 0x0\n"},  // the trace blocks
        {header.size() + 10, header},                            // the first line blocks
    };
    for (const Row& row : rows) {
        const ChildResult ended = runFixture({.table = "segfault", .stderr_room = row.room});
        EXPECT_FALSE(ended.hung) << ended.err;
        EXPECT_EQ(ended.signal, SIGABRT) << ended.err;
        EXPECT_EQ(ended.err, row.report);
    }
}

TEST(FaultHandler, FaultSignalsBlockedByTheParentAreStillReported) {
    struct Row {
        const char* table;
        std::optional<std::chrono::microseconds> signal_after;
        std::string line;  // what follows the header, up to the address
    };
    const Row rows[] = {
        {"segfault", {}, "Segmentation fault at address 0x0\n"},  // a blocked real fault kills unreported
        {"divide-by-zero", {}, "Arithmetic exception at address 0x"},
        {"allocating", std::chrono::microseconds(0), "Segmentation fault sent by pid "},  // held pending for ever
    };
    for (const Row& row : rows) {
        const ChildResult ended =
            runFixture({.table = row.table, .signal_after = row.signal_after, .fault_signals_blocked = true});
        const std::string line = ended.err.substr(std::min(ended.err.find("..."), ended.err.size()));
        EXPECT_FALSE(ended.hung) << row.table << "\n" << ended.err;
        EXPECT_EQ(ended.signal, SIGABRT) << row.table << "\n" << ended.err;
        EXPECT_TRUE(line.starts_with("..." + row.line)) << row.table << "\n" << ended.err;
    }
}

TEST(FaultHandler, AFileSizeLimitFailsTheWritesInsteadOfKillingTheProcess) {
    // Standard error is a file that reaches the limit mid-line; whatever is cut, the run ends
    // as it would without the limit.
    struct Row {
        const char* table;
        std::size_t limit;
        int exit_code;
        int signal;
    };
    const Row rows[] = {
        {"passing", 40, 0, 0},
        {"mixed", 500, 1, 0},
        {"segfault", 500, -1, SIGABRT},  // in the trace
        {"segfault", 60, -1, SIGABRT},   // in the first line
    };
    for (const Row& row : rows) {
        const ChildResult ended = runFixture({.table = row.table, .stderr_file_limit = row.limit});
        EXPECT_FALSE(ended.hung) << row.table << " " << row.limit;
        EXPECT_EQ(ended.exit_code, row.exit_code) << row.table << " " << row.limit << "\n" << ended.err;
        EXPECT_EQ(ended.signal, row.signal) << row.table << " " << row.limit << "\n" << ended.err;
        EXPECT_EQ(ended.err.size(), row.limit) << row.table << "\n" << ended.err;  // the limit was met
    }
}

TEST(FaultHandler, SignalInsideAThrowIsReportedWithoutWaitingForTheUnwinder) {
    // A report that waited for the unwinder's lock is ended by the watchdog after its first
    // line; one that knows the lock is held prints at least the faulting address's frame.
    const std::string expected = "1/1 fixture.test.throws and catches until a signal ends it...Segmentation fault "
                                 "sent by pid " + std::to_string(::getpid()) + "\n";
    std::mt19937 random(20260407);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    int failures = 0;
    for (int attempt = 0; attempt < (kSanitized ? 20 : 60) && failures < 3; ++attempt) {
        const auto delay = std::chrono::microseconds(delay_us(random));
        const ChildResult ended = runFixture({.table = "throwing", .signal_after = delay});
        const bool ok = !ended.hung && ended.signal == SIGABRT && ended.err.starts_with(expected) &&
                        ended.err.find(" (harness_fixture)\n", expected.size()) != std::string::npos;
        if (!ok) ++failures;
        EXPECT_TRUE(ok) << "attempt " << attempt << " after " << delay.count() << " us: "
                        << (ended.hung ? "hung" : "signal " + std::to_string(ended.signal)) << "\n" << ended.err;
    }
}

std::vector<pid_t> threadsBesidesMain(pid_t pid) {
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const pid_t tid = std::stoi(entry.path().filename().string());
        if (tid != pid) threads.push_back(tid);
    }
    return threads;
}

TEST(FaultHandler, FaultOnTheProgressThreadUnderASmallStackLimitGetsTheWholeReport) {
    // The sanitizers' runtimes start other threads of their own, and need more stack to start.
    if (kSanitized) GTEST_SKIP() << "needs a process whose only threads are the program's";
    const std::string first_line = "Segmentation fault sent by pid " + std::to_string(::getpid()) + "\r\n";
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool signalled = false;
        const halvo_test::PtyResult r = halvo_test::runInPty({
            .program = kFixture,
            .env = {{"HALVO_FIXTURE_TABLE", "waiting"}, {"TERM", "xterm"}},
            .stack_bytes = 16 * 1024,
            .on_output =
                [&](pid_t pid, int, std::string_view output) {
                    if (signalled || output.find("[1/1] fixture.test.waits") == std::string_view::npos) return;
                    // The line is shown before the thread that redraws it starts.
                    const auto until = std::chrono::steady_clock::now() + kDeadline;
                    std::vector<pid_t> threads = threadsBesidesMain(pid);
                    while (threads.size() != 1 && std::chrono::steady_clock::now() < until) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        threads = threadsBesidesMain(pid);
                    }
                    signalled = threads.size() == 1 && ::syscall(SYS_tgkill, pid, threads[0], SIGSEGV) == 0;
                },
        });
        ASSERT_TRUE(signalled) << r.output;
        EXPECT_EQ(r.signal, SIGABRT) << r.output;
        const std::size_t fault = r.output.find(first_line);
        ASSERT_NE(fault, std::string::npos) << r.output;
        // A trace follows, of the thread wherever it was (starting, or waiting to redraw).
        EXPECT_NE(r.output.find(" (harness_fixture)\r\n", fault), std::string::npos) << r.output;
    }
}

}  // namespace
