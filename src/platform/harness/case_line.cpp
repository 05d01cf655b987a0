/*
 * Builds every text that names a case from one position helper. writeCaseEnd decides whether a
 * case's outcome is printed, and adds a failed case's error return trace.
 */
#include "platform/harness/case_line.hpp"

#include "platform/harness/case_runner.hpp"
#include "platform/harness/error_trace.hpp"
#include "platform/output/stderr_writer.hpp"
#include "platform/output/terminal.hpp"

namespace halvo_platform {
namespace {

std::string position(std::size_t at, std::size_t count) { return std::to_string(at) + "/" + std::to_string(count); }

}  // namespace

// For position 2, count 5 and name "parse": caseLabel gives "2/5 parse", caseLineStart gives "2/5
// parse..." and progressLine gives "[2/5] parse".
std::string caseLabel(std::size_t at, std::size_t count, std::string_view name) {
    return position(at, count) + " " + std::string(name);
}

std::string caseLineStart(std::size_t at, std::size_t count, std::string_view name) {
    return caseLabel(at, count, name) + "...";
}

// Anything neither skipped nor failed, leaks included, reads "OK".
std::string caseLineEnd(const CaseOutcome& outcome, bool colour) {
    if (outcome.skipped()) return paint("SKIP", Outcome::skip, colour) + "\n";
    if (outcome.failed()) return paint("FAIL (" + std::string(errorName(*outcome.error)) + ")", Outcome::fail, colour) + "\n";
    return paint("OK", Outcome::pass, colour) + "\n";
}

void writeCaseEnd(const CaseOutcome& outcome, std::string_view lead, bool colour, bool show_passed) {
    // A passed case without show_passed writes nothing, not even `lead`, so a terminal line is
    // never left half printed.
    if (!outcome.skipped() && !outcome.failed() && !show_passed) return;
    writeStderr(std::string(lead) + caseLineEnd(outcome, colour));
    if (!outcome.failed()) return;
    // Only a failed case gets the trace, and only when some return was recorded.
    if (const auto entries = errorTrace().entries(); !entries.empty()) writeStderr(formatErrorTrace(entries));
}

std::string progressLine(std::size_t at, std::size_t count, std::string_view name) {
    return "[" + position(at, count) + "] " + std::string(name);
}

}  // namespace halvo_platform
