#include "platform/server.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/error_trace.hpp"
#include "platform/output.hpp"
#include "platform/progress_channel.hpp"
#include "platform/serve_frames.hpp"
#include "platform/stack_trace.hpp"

namespace halvo_platform {
namespace {

constexpr std::string_view kProjectVersion = HALVO_PROJECT_VERSION;

// The project is built with GCC, whose __VERSION__ is the bare version number.
const std::string& versionText() {
    static const std::string text = "halvo " + std::string(kProjectVersion) + " (g++ " __VERSION__ ")";
    return text;
}

// The case's line on standard error, as a terminal shows it: only a skipped or failed case
// prints one, and a failed case its error return trace.
void reportCase(std::size_t index, std::size_t count, const CheckCase& check, const CaseOutcome& outcome) {
    if (!outcome.skipped() && !outcome.failed()) return;
    std::string line = std::to_string(index + 1) + "/" + std::to_string(count) + " " + std::string(check.name) + "...";
    line += outcome.skipped() ? "SKIP\n" : "FAIL (" + std::string(errorName(*outcome.error)) + ")\n";
    writeStderr(line);
    if (outcome.failed() && errorTrace().count != 0) writeStderr(formatStackTrace(errorTrace().entries()));
}

}  // namespace

std::uint32_t resultFlags(const CaseOutcome& outcome) {
    constexpr std::uint64_t kMaxErrorCount = (std::uint64_t{1} << 29) - 1;
    const auto errors = static_cast<std::uint32_t>(std::min(outcome.errors_logged, kMaxErrorCount));
    const std::uint32_t fail = outcome.failed() ? 1u : 0u;
    const std::uint32_t skip = outcome.skipped() ? 2u : 0u;
    const std::uint32_t leak = outcome.leaked ? 4u : 0u;
    return ((fail | skip) | leak) | (errors << 3);
}

int serveStream(int in_fd, int out_fd, std::span<const CheckCase* const> cases) {
    // Progress lines on the frame output would corrupt the frames.
    const std::array reserved{out_fd};
    ProgressChannel progress = ProgressChannel::fromEnvironment(reserved);

    std::vector<std::string_view> names;
    for (const CheckCase* check : cases) names.push_back(check->name);
    const std::size_t count = cases.size();
    const auto run_case = [&](std::uint32_t index) {
        const CheckCase& check = *cases[index];
        progress.caseStarted(std::size_t{index} + 1, count, check.name);
        const CaseOutcome outcome = runCase(check, [&](const CaseOutcome& o) { reportCase(index, count, check, o); });
        return resultFlags(outcome);
    };
    return serveFrames(descriptorReader(in_fd), descriptorWriter(out_fd), versionText(), names, run_case);
}

int serve(std::span<const CheckCase* const> cases) { return serveStream(STDIN_FILENO, STDOUT_FILENO, cases); }

}  // namespace halvo_platform
