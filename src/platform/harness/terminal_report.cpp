/*
 * Runs every case in order and feeds each start to the progress channel and the terminal display.
 * Each case's end line is printed through the runner's callback. The outcomes are then tallied
 * into a summary, and the totals are printed on standard error.
 */
#include "platform/harness/terminal_report.hpp"

#include <string>

#include "platform/harness/case_line.hpp"
#include "platform/harness/case_runner.hpp"
#include "platform/harness/log.hpp"
#include "platform/harness/progress_channel.hpp"
#include "platform/harness/progress_display.hpp"
#include "platform/output/stderr_writer.hpp"

namespace halvo_platform {

RunSummary runAll(std::span<const CheckCase* const> cases, const TerminalSettings& terminal) {
    RunSummary summary;
    // The error count is process-wide, so this run's share is the difference between the start and
    // the end.
    const std::uint64_t errors_at_start = loggedErrorCount();
    ProgressChannel channel = ProgressChannel::fromEnvironment();
    ProgressDisplay display(terminal);
    const std::size_t count = cases.size();
    for (std::size_t i = 0; i < count; ++i) {
        const CheckCase& check = *cases[i];
        const std::string header = caseLineStart(i + 1, count, check.name);
        // On a terminal the line is printed only for a skipped or failed case, whole.
        const std::string lead = terminal.is_tty ? header : std::string();
        // Before the header, so that a warning from the progress channel is not glued to it.
        channel.caseStarted(i + 1, count, check.name);
        display.start(i + 1, count, check.name);
        // Without a terminal the header goes out before the case runs, and the callback writes the
        // end of that line afterwards.
        if (!terminal.is_tty) writeStderr(header);
        const CaseOutcome outcome = runCase(check, [&](const CaseOutcome& o) {
            // Erases the status line and joins its redraw thread before the case's end is written,
            // so the line cannot be drawn back over it.
            display.stop();
            writeCaseEnd(o, lead, terminal.colour, !terminal.is_tty);
        });
        // Skipped is checked first, so a case that reports both counts as skipped; leaks are
        // counted apart from these three.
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

    // This also holds when there are no cases, so an empty run reports "All 0 tests passed."
    if (summary.passed == count) {
        writeStderr(paint("All " + std::to_string(count) + " tests passed.", Outcome::pass, terminal.colour) + "\n");
    } else {
        // Colours the summary by the worst outcome: any failure, otherwise skip.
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

}  // namespace halvo_platform
