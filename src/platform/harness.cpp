#include "platform/harness.hpp"

#include <string>
#include <unistd.h>

#include "platform/command_line.hpp"
#include "platform/output.hpp"
#include "platform/server.hpp"
#include "platform/stack_trace.hpp"
#include "platform/startup.hpp"

namespace halvo_platform {
namespace {

// Outside a case, allocations go to the ordinary heap.
std::pmr::memory_resource* current_allocator = std::pmr::new_delete_resource();

// For example, caseHeader(3, 10, "sort") gives "3/10 sort...".
std::string caseHeader(std::size_t position, std::size_t count, std::string_view name) {
    return std::to_string(position) + "/" + std::to_string(count) + " " + std::string(name) + "...";
}

// Prints nothing when no error return was recorded.
void printErrorTrace() {
    const auto entries = errorTrace().entries();
    if (!entries.empty()) writeStderr(formatStackTrace(entries));
}

}  // namespace

// Returns the new/delete resource outside a case, and the installed leak-checking resource while a
// ScopedTestAllocator is alive.
std::pmr::memory_resource& testAllocator() { return *current_allocator; }

// The previous resource is saved, so nested scopes restore their outer one, provided they end in
// reverse order.
ScopedTestAllocator::ScopedTestAllocator(LeakCheckingResource& resource) : previous_(current_allocator) {
    current_allocator = &resource;
}

ScopedTestAllocator::~ScopedTestAllocator() { current_allocator = previous_; }

RunSummary runAll(std::span<const CheckCase* const> cases, const TerminalSettings& terminal) {
    RunSummary summary;
    // Only errors logged during this run count, not earlier ones.
    const std::uint64_t errors_at_start = loggedErrorCount();
    Progress progress(terminal);
    const std::size_t count = cases.size();
    for (std::size_t i = 0; i < count; ++i) {
        const CheckCase& check = *cases[i];
        const std::string header = caseHeader(i + 1, count, check.name);
        // On a terminal the line is printed only for a skipped or failed case, whole.
        const std::string lead = terminal.is_tty ? header : std::string();
        // Before the header, so that a warning from the progress channel is not glued to it.
        progress.start(i + 1, count, check.name);
        // Off a terminal the header goes out before the case runs, and the outcome completes that
        // same line later.
        if (!terminal.is_tty) writeStderr(header);
        // The report runs after the case and before leak teardown. Progress is stopped before any
        // outcome text, and on a terminal a passed case writes nothing.
        const CaseOutcome outcome = runCase(check, [&](const CaseOutcome& o) {
            progress.stop();
            if (o.skipped()) {
                writeStderr(lead + paint("SKIP", Outcome::skip, terminal.colour) + "\n");
            } else if (o.failed()) {
                // For example, "FAIL (TestUnexpectedResult)".
                const std::string verdict = "FAIL (" + std::string(errorName(*o.error)) + ")";
                writeStderr(lead + paint(verdict, Outcome::fail, terminal.colour) + "\n");
                printErrorTrace();
            } else if (!terminal.is_tty) {
                writeStderr(paint("OK", Outcome::pass, terminal.colour) + "\n");
            }
        });
        // Each case adds to exactly one of passed, skipped or failed; a leak is counted
        // separately, so a leaking case is also counted as passed.
        if (outcome.skipped()) {
            ++summary.skipped;
        } else if (outcome.failed()) {
            ++summary.failed;
        } else {
            ++summary.passed;
        }
        if (outcome.leaked) ++summary.leaked;
    }
    summary.errors_logged = loggedErrorCount() - errors_at_start;

    // Leaks do not stop this line. With zero cases it reads "All 0 tests passed."
    if (summary.passed == count) {
        writeStderr(paint("All " + std::to_string(count) + " tests passed.", Outcome::pass, terminal.colour) + "\n");
    } else {
        // The colour is fail's if any case failed, else skip's. For 8 passed and 2 skipped, "8
        // passed; 2 skipped; 0 failed." is painted as skip.
        const Outcome worst = summary.failed != 0 ? Outcome::fail : Outcome::skip;
        writeStderr(paint(std::to_string(summary.passed) + " passed; " + std::to_string(summary.skipped) +
                              " skipped; " + std::to_string(summary.failed) + " failed.",
                          worst, terminal.colour) +
                    "\n");
    }
    if (summary.errors_logged != 0) writeStderr(std::to_string(summary.errors_logged) + " errors were logged.\n");
    if (summary.leaked != 0) writeStderr(std::to_string(summary.leaked) + " tests leaked memory.\n");
    return summary;
}

int harnessMain(int argc, char** argv, std::span<const CaseTable> tables) {
    // Start-up comes before anything else, as platformStartup requires.
    platformStartup();

    std::vector<const CheckCase*> cases;
    // The tables are flattened in the order given, which fixes each case's position and index.
    for (const CaseTable table : tables) cases.insert(cases.end(), table.begin(), table.end());

    const CommandLine command = parseCommandLine(argc, argv);
    switch (command.mode) {
        case CommandLine::Mode::terminal:
            return runAll(cases, detectTerminal()).exitStatus();
        case CommandLine::Mode::server:
            return serve(cases);
        case CommandLine::Mode::invalid:
            writeStderr(std::string(command.error) + "\n");
            return 1;
    }
    // Reached only for a mode value outside the enum.
    return 1;
}

}  // namespace halvo_platform
