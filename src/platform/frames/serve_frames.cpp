/*
 * Runs server mode's request loop. It sends the version frame, then reads frames one by one and
 * answers each on the same write function. Exit or end of input returns 0. A bad frame, a wrong
 * body size, an out-of-range index, an unknown tag or a failed write returns 1. Every one of these
 * except EPIPE leaves a message on standard error.
 */
#include "platform/frames/serve_frames.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/frames/frame_protocol.hpp"
#include "platform/frames/protocol_tags.hpp"
#include "platform/output/format.hpp"
#include "platform/output/stderr_writer.hpp"

namespace halvo_platform {
namespace {

// The only two values serveFrames returns, matching its header's 0 and 1.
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

// For example, wrongBodySize("run_test", 3, 4) gives "run_test message with body length 3; it
// takes 4".
std::string wrongBodySize(std::string_view name, std::size_t got, std::size_t wanted) {
    return std::string(name) + " message with body length " + std::to_string(got) + "; it takes " +
           std::to_string(wanted);
}

// For names {"a", "bc"} the body is u32 2, then u32 1 and "a", then u32 2 and "bc": 4 + 5 + 6 = 15
// bytes.
std::vector<std::byte> metadataBody(std::span<const std::string_view> names) {
    std::vector<std::byte> body;
    appendU32(body, static_cast<std::uint32_t>(names.size()));
    for (const std::string_view name : names) {
        appendU32(body, static_cast<std::uint32_t>(name.size()));
        const auto bytes = std::as_bytes(std::span(name));
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    return body;
}

}  // namespace

int serveFrames(const ReadFn& read, const WriteFn& write, std::string_view version,
                std::span<const std::string_view> names, const RunCaseFn& run_case) {
    // The version goes out before anything is read, so it is always the parent's first frame.
    if (const int error = writeFrame(write, harness_tag::version, std::as_bytes(std::span(version))); error != 0) {
        return writeFailed(error);
    }
    const std::size_t count = names.size();
    for (;;) {
        const FrameRead next = readFrame(read);
        // A bad frame is checked first; its message is all it carries, since its frame is empty.
        if (next.status == FrameStatus::bad) return badFrame(next.message);
        if (next.status == FrameStatus::ended) return kStatusDone;
        const Frame& frame = next.frame;

        switch (frame.tag) {
            case parent_tag::exit: {
                if (!frame.body.empty()) return badFrame(wrongBodySize("exit", frame.body.size(), 0));
                return kStatusDone;
            }
            case parent_tag::query_test_metadata: {
                // Even an expected-empty message with stray bytes ends the loop rather than being
                // answered.
                if (!frame.body.empty()) return badFrame(wrongBodySize("query_test_metadata", frame.body.size(), 0));
                if (const int error = writeFrame(write, harness_tag::test_metadata, metadataBody(names)); error != 0) {
                    return writeFailed(error);
                }
                break;
            }
            case parent_tag::run_test: {
                // The body must be exactly one u32; 3 or 5 bytes are refused before any case runs.
                if (frame.body.size() != 4) return badFrame(wrongBodySize("run_test", frame.body.size(), 4));
                const std::uint32_t index = loadU32(std::span(frame.body).first<4>());
                // This check is what lets run_case rely on an index below the number of names.
                if (index >= count) {
                    return badFrame("run_test index " + std::to_string(index) + " is out of range: there are " +
                                    std::to_string(count) + " cases");
                }
                std::vector<std::byte> body;
                appendU32(body, index);
                // The flags word from run_case is sent as is, after the echoed index.
                appendU32(body, run_case(index));
                if (const int error = writeFrame(write, harness_tag::test_results, body); error != 0) {
                    return writeFailed(error);
                }
                break;
            }
            default:
                // Plain lower-case hexadecimal, no "0x": tag 26 reads "unsupported message: 1a".
                return badFrame("unsupported message: " + formatHex(frame.tag));
        }
    }
}

}  // namespace halvo_platform
