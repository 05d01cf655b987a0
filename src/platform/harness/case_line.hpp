// The texts that name a case by its place in the run, in one place so that the report, server
// mode's report, the progress channel and the progress display cannot drift apart; and the end
// of a case's report, which terminal and server mode print alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace halvo_platform {

struct CaseOutcome;

// "{position}/{count} {name}": a progress channel's line, without its newline.
std::string caseLabel(std::size_t position, std::size_t count, std::string_view name);

// "{position}/{count} {name}...": the report's line for a case, up to its outcome.
std::string caseLineStart(std::size_t position, std::size_t count, std::string_view name);

// The rest of that line: "OK", "SKIP" or "FAIL ({error})" in the outcome's colour when
// `colour` is set, and the newline.
std::string caseLineEnd(const CaseOutcome& outcome, bool colour);

// Writes the end of a case's report to standard error: `lead` (whatever of the line is not
// printed yet) and caseLineEnd for a skipped or failed case, then a failed case's error return
// trace; for a passed case `lead` and caseLineEnd only where `show_passed`, else nothing.
void writeCaseEnd(const CaseOutcome& outcome, std::string_view lead, bool colour, bool show_passed);

// "[{position}/{count}] {name}": the progress display's status line.
std::string progressLine(std::size_t position, std::size_t count, std::string_view name);

}  // namespace halvo_platform
