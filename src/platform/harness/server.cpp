#include "platform/harness/server.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/frames/protocol_tags.hpp"
#include "platform/frames/serve_frames.hpp"
#include "platform/harness/case_line.hpp"
#include "platform/harness/progress_channel.hpp"

namespace halvo_platform {
namespace {

constexpr std::string_view kProjectVersion = HALVO_PROJECT_VERSION;

// The compiler that built this harness, by the name of its C++ driver and its version. Clang
// also defines the GNU macros, with a version of its own choosing, so it is asked first.
std::string compilerText() {
#if defined(__clang__)
    return "clang++ " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
        std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
    return "g++ " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
        std::to_string(__GNUC_PATCHLEVEL__);
#else
#error "server mode names its compiler: teach compilerText() this one"
#endif
}

const std::string& versionText() {
    static const std::string text = "halvo " + std::string(kProjectVersion) + " (" + compilerText() + ")";
    return text;
}

}  // namespace

std::uint32_t resultFlags(const CaseOutcome& outcome) {
    const auto errors = static_cast<std::uint32_t>(std::min(outcome.errors_logged, result_flag::max_error_count));
    const std::uint32_t fail = outcome.failed() ? result_flag::fail : 0u;
    const std::uint32_t skip = outcome.skipped() ? result_flag::skip : 0u;
    const std::uint32_t leak = outcome.leaked ? result_flag::leak : 0u;
    return ((fail | skip) | leak) | (errors << result_flag::error_count_shift);
}

int serve(std::span<const CheckCase* const> cases) {
    // Progress lines on the frame output would corrupt the frames.
    const std::array reserved{STDOUT_FILENO};
    ProgressChannel progress = ProgressChannel::fromEnvironment(reserved);

    std::vector<std::string_view> names;
    for (const CheckCase* check : cases) names.push_back(check->name);
    const std::size_t count = cases.size();
    const auto run_case = [&](std::uint32_t index) {
        const CheckCase& check = *cases[index];
        progress.caseStarted(std::size_t{index} + 1, count, check.name);
        // The case's line as a terminal shows it: only a skipped or failed case prints one.
        const CaseOutcome outcome = runCase(check, [&](const CaseOutcome& o) {
            writeCaseEnd(o, caseLineStart(std::size_t{index} + 1, count, check.name), false, false);
        });
        return resultFlags(outcome);
    };
    return serveFrames(descriptorReader(STDIN_FILENO), descriptorWriter(STDOUT_FILENO), versionText(), names, run_case);
}

}  // namespace halvo_platform
