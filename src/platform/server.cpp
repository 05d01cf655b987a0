#include "platform/server.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/error_trace.hpp"
#include "platform/format.hpp"
#include "platform/output.hpp"
#include "platform/stack_trace.hpp"

namespace halvo_platform {
namespace {

constexpr std::string_view kProjectVersion = HALVO_PROJECT_VERSION;

// The project is built with GCC, whose __VERSION__ is the bare version number.
const std::string& versionText() {
    static const std::string text = "halvo " + std::string(kProjectVersion) + " (g++ " __VERSION__ ")";
    return text;
}

namespace harness_tag {
constexpr std::uint32_t version = 0;
constexpr std::uint32_t test_metadata = 1;
constexpr std::uint32_t test_results = 2;
}  // namespace harness_tag

namespace parent_tag {
constexpr std::uint32_t exit = 0;
constexpr std::uint32_t query_test_metadata = 1;
constexpr std::uint32_t run_test = 2;
}  // namespace parent_tag

constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;

// A parent that went away (EPIPE) has no use for a message, and standard error may have gone
// with it.
int writeFailed(int error) {
    if (error != EPIPE) writeStderr(std::string("unable to write a frame: ") + std::strerror(error) + "\n");
    return kStatusFailed;
}

int badFrame(const std::string& message) {
    writeStderr(message + "\n");
    return kStatusFailed;
}

std::string wrongBodySize(std::string_view name, std::size_t got, std::size_t wanted) {
    return std::string(name) + " message with body length " + std::to_string(got) + "; it takes " +
           std::to_string(wanted);
}

std::vector<std::byte> metadataBody(std::span<const CheckCase* const> cases) {
    std::vector<std::byte> body;
    appendU32(body, static_cast<std::uint32_t>(cases.size()));
    for (const CheckCase* check : cases) {
        appendU32(body, static_cast<std::uint32_t>(check->name.size()));
        const auto name = std::as_bytes(std::span(check->name));
        body.insert(body.end(), name.begin(), name.end());
    }
    return body;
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

int serveFrames(FrameReader& reader, FrameWriter& writer, std::span<const CheckCase* const> cases,
                ProgressChannel& progress) {
    if (const auto sent = writer.write(harness_tag::version, std::as_bytes(std::span(versionText()))); !sent) {
        return writeFailed(sent.error());
    }
    const std::size_t count = cases.size();
    for (;;) {
        auto next = reader.next();
        if (!next) return badFrame(next.error());
        if (!next->has_value()) return kStatusDone;
        const Frame& frame = **next;

        switch (frame.tag) {
            case parent_tag::exit: {
                if (!frame.body.empty()) return badFrame(wrongBodySize("exit", frame.body.size(), 0));
                return kStatusDone;
            }
            case parent_tag::query_test_metadata: {
                if (!frame.body.empty()) return badFrame(wrongBodySize("query_test_metadata", frame.body.size(), 0));
                if (const auto sent = writer.write(harness_tag::test_metadata, metadataBody(cases)); !sent) {
                    return writeFailed(sent.error());
                }
                break;
            }
            case parent_tag::run_test: {
                if (frame.body.size() != 4) return badFrame(wrongBodySize("run_test", frame.body.size(), 4));
                const std::uint32_t index = loadU32(std::span(frame.body).first<4>());
                if (index >= count) {
                    return badFrame("run_test index " + std::to_string(index) + " is out of range: there are " +
                                    std::to_string(count) + " cases");
                }
                const CheckCase& check = *cases[index];
                progress.caseStarted(std::size_t{index} + 1, count, check.name);
                const CaseOutcome outcome =
                    runCase(check, [&](const CaseOutcome& o) { reportCase(index, count, check, o); });
                std::vector<std::byte> body;
                appendU32(body, index);
                appendU32(body, resultFlags(outcome));
                if (const auto sent = writer.write(harness_tag::test_results, body); !sent) {
                    return writeFailed(sent.error());
                }
                break;
            }
            default:
                // Plain lower-case hexadecimal, no "0x": tag 26 reads "unsupported message: 1a".
                return badFrame("unsupported message: " + formatHex(frame.tag));
        }
    }
}

int serveStream(int in_fd, int out_fd, std::span<const CheckCase* const> cases) {
    FrameReader reader(descriptorReader(in_fd));
    FrameWriter writer(descriptorWriter(out_fd));
    // Progress lines on the frame output would corrupt the frames.
    const std::array reserved{out_fd};
    ProgressChannel progress = ProgressChannel::fromEnvironment(reserved);
    return serveFrames(reader, writer, cases, progress);
}

int serve(std::span<const CheckCase* const> cases) { return serveStream(STDIN_FILENO, STDOUT_FILENO, cases); }

}  // namespace halvo_platform
