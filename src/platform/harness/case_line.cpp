#include "platform/harness/case_line.hpp"

#include "platform/harness/case_runner.hpp"
#include "platform/output/terminal.hpp"

namespace halvo_platform {
namespace {

std::string position(std::size_t at, std::size_t count) { return std::to_string(at) + "/" + std::to_string(count); }

}  // namespace

std::string caseLabel(std::size_t at, std::size_t count, std::string_view name) {
    return position(at, count) + " " + std::string(name);
}

std::string caseLineStart(std::size_t at, std::size_t count, std::string_view name) {
    return caseLabel(at, count, name) + "...";
}

std::string caseLineEnd(const CaseOutcome& outcome, bool colour) {
    if (outcome.skipped()) return paint("SKIP", Outcome::skip, colour) + "\n";
    if (outcome.failed()) return paint("FAIL (" + std::string(errorName(*outcome.error)) + ")", Outcome::fail, colour) + "\n";
    return paint("OK", Outcome::pass, colour) + "\n";
}

std::string progressLine(std::size_t at, std::size_t count, std::string_view name) {
    return "[" + position(at, count) + "] " + std::string(name);
}

}  // namespace halvo_platform
