// The texts that name a case by its place in the run, in one place so that the report, server
// mode's report, the progress channel and the progress display cannot drift apart.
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

// "[{position}/{count}] {name}": the progress display's status line.
std::string progressLine(std::size_t position, std::size_t count, std::string_view name);

}  // namespace halvo_platform
