// Server mode, black box: halvo_check and the test-only harness_fixture driven over pipes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "frames.hpp"
#include "sanitized.hpp"

namespace server_test {

using namespace halvo_test;
namespace {

// The version frame names the compiler by its C++ driver; the expected text is worked out from
// what CMake found when it configured the build, not from what the compiler tells the code.
std::string compilerText() {
    // CMake's compiler id becomes the driver's name: "GNU" gives g++, "Clang" gives clang++, and
    // any other id X gives "an unknown compiler X". The version CMake found is appended, so GNU
    // with version V reads "g++ V".
    const std::string id = HALVO_CXX_COMPILER_ID;
    const std::string driver = id == "GNU" ? "g++" : id == "Clang" ? "clang++" : "an unknown compiler " + id;
    return driver + " " + HALVO_CXX_COMPILER_VERSION;
}

// The body of the first frame (tag 0) that each session in these tests sends, for example "halvo P
// (g++ V)".
const std::string kVersion = std::string("halvo ") + HALVO_PROJECT_VERSION + " (" + compilerText() + ")";

// The registered names in run order: the ten geodesic cases, then the nineteen kernel cases.
const std::vector<std::string> kRegisteredNames{
    "halvo_geodesic.test.Geodesic: exact solution stays on S³",
    "halvo_geodesic.test.Geodesic: γ(0) = p",
    "halvo_geodesic.test.Geodesic: γ(π/2) = v when p ⟂ v",
    "halvo_geodesic.test.Geodesic: γ(π) = −p (antipodal point)",
    "halvo_geodesic.test.Geodesic: FS distance along geodesic",
    "halvo_geodesic.test.Geodesic: orthogonal velocity ⟂ p",
    "halvo_geodesic.test.Geodesic: RK4 vs exact solution",
    "halvo_geodesic.test.Geodesic: parallel transport preserves norm",
    "halvo_geodesic.test.Geodesic: exp/log round-trip",
    "halvo_geodesic.test.Geodesic: renormalize on S³",
    "halvo_kernel.test.HomVec4: constructors and cartesian dehomogenization",
    "halvo_kernel.test.HomVec4: normalization on S³",
    "halvo_kernel.test.HomVec4: dot product and isSamePoint",
    "halvo_kernel.test.HomVec4: antipodal check Z/2Z",
    "halvo_kernel.test.HomVec4: affine card selection",
    "halvo_kernel.test.Fubini-Study distance: known values",
    "halvo_kernel.test.PGL4: identity action",
    "halvo_kernel.test.PGL4: determinant",
    "halvo_kernel.test.PGL4: translation and scale",
    "halvo_kernel.test.PGL4: Newton-Schulz inverse",
    "halvo_kernel.test.PGL4: normalizeDet → det ≈ 1",
    "halvo_kernel.test.PGL4: rotation preserves norm",
    "halvo_kernel.test.SIMD: dot4 and normalize",
    "halvo_kernel.test.CORDIC inverse sqrt",
    "halvo_kernel.test.Resonance J = A − Aᵀ is antisymmetric",
    "halvo_kernel.test.Projector Π_Λ is idempotent: Π² = Π",
    "halvo_kernel.test.Deformed tensor product: ε=0 is standard mul",
    "halvo_kernel.test.w_from_distance / s_from_W round-trip",
    "halvo_kernel.test.PGL4 comptime: pglFromHomogeneous rejects singular",
};

// The fixture's default table, in its run order.
const std::vector<std::string> kFixtureNames{
    "fixture.test.passes", "fixture.test.fails",         "fixture.test.skips",
    "fixture.test.leaks",  "fixture.test.logs an error", "fixture.test.arena released on a failing path",
};

// Result flag bits: fail is bit 0, skip is bit 1 and leak is bit 2. The count of logged errors
// sits from bit 3 up, so one error reads as 8 and a leak with one error as 12.
constexpr std::uint32_t kFail = 1;
constexpr std::uint32_t kSkip = 2;
constexpr std::uint32_t kLeak = 4;
constexpr std::uint32_t kOneError = 1 << 3;

// --listen=- puts the program in server mode on its standard input and output. The whole input is
// handed over at once.
ChildResult serveHalvoCheck(const std::string& input) {
    return runChild({.program = HALVO_CHECK_PATH, .args = {"--listen=-"}, .input = input});
}

ChildResult serveFixture(const std::string& input, Environment env = {}) {
    return runChild({.program = HARNESS_FIXTURE_PATH, .args = {"--listen=-"}, .env = std::move(env), .input = input});
}

// Parses a metadata body: a little-endian u32 count, then for each name a u32 length and that many
// bytes. A body of 02 00 00 00, 03 00 00 00, "abc", 01 00 00 00, "x" yields {"abc", "x"}. A body
// that ends early adds a test failure and returns the names read so far, never reading past the
// end.
std::vector<std::string> metadataNames(const Frame& metadata) {
    EXPECT_EQ(metadata.tag, 1u);
    std::string_view body = metadata.body;
    std::vector<std::string> names;
    if (body.size() < 4) {
        ADD_FAILURE() << "metadata body of " << body.size() << " bytes has no count";
        return names;
    }
    const std::uint32_t count = loadU32le(body);
    body.remove_prefix(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The remaining size minus 4 is compared with the length, which is checked only after the
        // size is known to be at least 4. Adding 4 to a length near 2^32 would instead wrap around
        // in 32 bits.
        if (body.size() < 4 || body.size() - 4 < loadU32le(body)) {
            ADD_FAILURE() << "metadata body ends inside name " << i;
            return names;
        }
        const std::uint32_t length = loadU32le(body);
        names.emplace_back(body.substr(4, length));
        body.remove_prefix(4 + length);
    }
    EXPECT_TRUE(body.empty()) << "bytes after the last name";
    return names;
}

// A results frame: tag 2, then the case index and its flags as two little-endian u32 values. For
// example, results(3, kLeak | kOneError) carries 3 and 12.
Frame results(std::uint32_t index, std::uint32_t flags) { return {2, u32le(index) + u32le(flags)}; }

// Sends a metadata query and then exit, and expects exactly two frames back: the version, then the
// metadata. It takes a one-argument function, so the same check runs against halvo_check and the
// fixture.
std::vector<std::string> queryNames(ChildResult (*serveFn)(const std::string&)) {
    const ChildResult r = serveFn(queryMetadataFrame() + exitFrame());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const Frames out = splitFrames(r.out);
    EXPECT_TRUE(out.complete);
    if (out.frames.size() != 2) {
        ADD_FAILURE() << "expected the version and the metadata, got " << out.frames.size() << " frames";
        return {};
    }
    return metadataNames(out.frames[1]);
}

// Wraps serveFixture so that, with its environment left at the default, it fits queryNames'
// one-parameter function type.
ChildResult serveFixtureDefault(const std::string& input) { return serveFixture(input); }

TEST(ServerMode, SendsTheVersionFirstAndExitsWhenTold) {
    // Frames after exit are never read.
    const ChildResult r = serveHalvoCheck(exitFrame() + queryMetadataFrame());
    // Exit is read first, so the query after it gets no answer: the only output is the version
    // frame, with nothing on standard error.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    const Frames out = splitFrames(r.out);
    EXPECT_TRUE(out.complete);
    EXPECT_EQ(out.frames, (std::vector<Frame>{{0, kVersion}}));
}

TEST(ServerMode, EndOfInputBetweenFramesEndsWithStatusZero) {
    // Input can end with nothing read, after a query, or after a run and a query. Each ends with
    // status 0 and output made only of whole frames.
    for (const std::string& input : {std::string(), queryMetadataFrame(), runTestFrame(0) + queryMetadataFrame()}) {
        const ChildResult r = serveFixture(input);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(splitFrames(r.out).complete);
    }
}

TEST(ServerMode, HalvoCheckReportsTheRegisteredNamesInRunOrder) {
    EXPECT_EQ(queryNames(serveHalvoCheck), kRegisteredNames);
}

TEST(ServerMode, EveryCaseOfHalvoCheckRunsAndPasses) {
    // A halvo_check that lost its cases fails here rather than passing with nothing run.
    const std::size_t count = queryNames(serveHalvoCheck).size();
    // Asserting the count first makes a halvo_check with fewer cases stop here, instead of sending
    // a shorter session that could still match.
    ASSERT_EQ(count, kRegisteredNames.size());
    std::string input;
    std::vector<Frame> expected{{0, kVersion}};
    // Each index from 0 to count − 1 is run once, and each must answer flags 0, in the order the
    // indices were sent.
    for (std::uint32_t i = 0; i < count; ++i) {
        input += runTestFrame(i);
        expected.push_back(results(i, 0));
    }
    const ChildResult r = serveHalvoCheck(input + exitFrame());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(splitFrames(r.out).frames, expected) << r.err;
}

TEST(ServerMode, MetadataListsTheCaseNamesInRunOrder) {
    EXPECT_EQ(queryNames(serveFixtureDefault), kFixtureNames);
}

TEST(ServerMode, ResultsCarryFailSkipLeakAndErrorCountPerCase) {
    struct Row {
        std::uint32_t index;
        std::uint32_t flags;
    };
    // Each run counts only its own case: the leaking case run twice reports one error both times.
    const std::array rows{
        Row{0, 0},
        Row{1, kFail},
        Row{2, kSkip},
        Row{3, kLeak | kOneError},  // the leak report is logged at error level
        Row{4, kOneError},
        Row{5, kFail},  // the arena is released on the failing path: no leak
        Row{3, kLeak | kOneError},
        Row{0, 0},
    };
    // The whole table runs as one session. Exactly one results frame follows the version for each
    // run_test, in the order sent.
    std::string input;
    std::vector<Frame> expected{{0, kVersion}};
    for (const Row& row : rows) {
        input += runTestFrame(row.index);
        expected.push_back(results(row.index, row.flags));
    }
    const ChildResult r = serveFixture(input + exitFrame());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(splitFrames(r.out).frames, expected);
    // Case output still goes to standard error.
    EXPECT_NE(r.err.find("actual 0.25, not within absolute tolerance 1e-10 of expected 0.5\n"
                         "2/6 fixture.test.fails...FAIL (TestExpectedApproxEqAbs)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("3/6 fixture.test.skips...SKIP\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[gpa] (err): memory address 0x"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[fixture] (err): something went wrong\n"), std::string::npos) << r.err;
}

TEST(ServerMode, AnyOtherTagIsUnsupported) {
    struct Row {
        std::string input;
        std::string message;
    };
    // The tag is printed in lowercase hexadecimal without leading zeros, so 0x1a shows as "1a".
    // The last row shows the answer comes at the bad tag: the run before it is answered, the one
    // after is never run, and the status is still 1.
    const std::array rows{
        Row{frame(3, ""), "unsupported message: 3\n"},
        Row{frame(0x1a, ""), "unsupported message: 1a\n"},
        Row{frame(0xffffffff, ""), "unsupported message: ffffffff\n"},
        Row{frame(7, "body"), "unsupported message: 7\n"},
        // A body of exactly the limit is accepted and read whole.
        Row{frame(9, std::string(1024 * 1024, 'x')), "unsupported message: 9\n"},
        Row{runTestFrame(0) + frame(4, "") + runTestFrame(0), "unsupported message: 4\n"},
    };
    for (const Row& row : rows) {
        const ChildResult r = serveFixture(row.input);
        EXPECT_EQ(r.exit_code, 1) << row.message;
        EXPECT_EQ(r.err, row.message);
        EXPECT_TRUE(splitFrames(r.out).complete);
    }
}

TEST(ServerMode, MalformedFramesGetAMessageAndStatusOne) {
    struct Row {
        std::string what;
        std::string input;
        std::string message;
    };
    const std::string truncated = "unexpected end of input inside a frame\n";
    // Header and body are both checked against their stated sizes. The body limit is 1048576 bytes
    // (1 MiB), so 1048577 is over by one. Exit and query take a body of exactly 0 bytes and
    // run_test exactly 4. The fixture has six cases, numbered 0 to 5, so index 6 is the first out
    // of range.
    const std::array rows{
        Row{"header cut short", std::string("\x02\x00\x00", 3), truncated},
        Row{"header cut short after a frame", queryMetadataFrame() + std::string(7, '\0'), truncated},
        Row{"body cut short", u32le(2) + u32le(4) + std::string(2, '\0'), truncated},
        Row{"body missing", u32le(1) + u32le(1), truncated},
        Row{"body over the limit", u32le(2) + u32le(1024 * 1024 + 1),
            "frame body length 1048577 is over the limit of 1048576 bytes\n"},
        // Refused from the header: a 4 GiB allocation would fail under the child's memory limit.
        Row{"largest body length", u32le(7) + u32le(0xffffffff),
            "frame body length 4294967295 is over the limit of 1048576 bytes\n"},
        Row{"exit with a body", frame(0, "x"), "exit message with body length 1; it takes 0\n"},
        Row{"query with a body", frame(1, u32le(0)), "query_test_metadata message with body length 4; it takes 0\n"},
        Row{"run_test body too short", frame(2, std::string(3, '\0')), "run_test message with body length 3; it takes 4\n"},
        Row{"run_test body too long", frame(2, std::string(5, '\0')), "run_test message with body length 5; it takes 4\n"},
        Row{"run_test without a body", frame(2, ""), "run_test message with body length 0; it takes 4\n"},
        Row{"index one past the last", runTestFrame(6), "run_test index 6 is out of range: there are 6 cases\n"},
        Row{"largest index", runTestFrame(0xffffffff), "run_test index 4294967295 is out of range: there are 6 cases\n"},
    };
    // The address and thread sanitizers reserve terabytes of shadow memory, so their builds run
    // unlimited and rely on their own allocator's checks instead.
    constexpr std::size_t address_space_limit = kSanitized ? 0 : 512u * 1024u * 1024u;
    // The limit is 0 for sanitized builds, which the comment above says run unlimited. Each row
    // must end with status 1 and exactly its one message, not by a signal.
    for (const Row& row : rows) {
        const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                        .args = {"--listen=-"},
                                        .input = row.input,
                                        .address_space_bytes = address_space_limit});
        EXPECT_EQ(r.signal, 0) << row.what;
        EXPECT_EQ(r.exit_code, 1) << row.what;
        EXPECT_EQ(r.err, row.message) << row.what;
        EXPECT_TRUE(splitFrames(r.out).complete) << row.what;
    }
}

TEST(ServerMode, AParentThatGoesAwayEndsTheProcessCleanly) {
    // close_output_early closes the parent's end of the frame output. The child's frame write then
    // fails, and it must exit with status 1, silently, and not be ended by a signal.
    const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                    .args = {"--listen=-"},
                                    .input = queryMetadataFrame() + runTestFrame(0),
                                    .close_output_early = true});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "");
}

TEST(ServerMode, WritesOneProgressLinePerRunCase) {
    const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                    .args = {"--listen=-"},
                                    .env = {{"HALVO_PROGRESS_FD", "3"}},
                                    .input = runTestFrame(1) + runTestFrame(4) + exitFrame(),
                                    .progress_pipe = true});
    EXPECT_EQ(r.exit_code, 0);
    // Progress lines number a case by its position counted from 1, out of the total: index 1 is
    // "2/6" and index 4 is "5/6". Cases that are not run get no line.
    EXPECT_EQ(r.progress, "2/6 fixture.test.fails\n5/6 fixture.test.logs an error\n");
    EXPECT_EQ(splitFrames(r.out).frames, (std::vector<Frame>{{0, kVersion}, results(1, kFail), results(4, kOneError)}));
}

TEST(ServerMode, ProgressOnTheFrameOutputIsRefused) {
    // By number, and as another number for the same file ("3>&1").
    for (const bool on_output : {false, true}) {
        // Without on_output the number is 1, the frame output itself. With it, descriptor 3 is set
        // up as another number for the same file. Either way only a warning results: the session
        // goes on with status 0 and its frames intact.
        const std::string fd = on_output ? "3" : "1";
        const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                        .args = {"--listen=-"},
                                        .env = {{"HALVO_PROGRESS_FD", fd}},
                                        .input = runTestFrame(0) + exitFrame(),
                                        .progress_on_output = on_output});
        EXPECT_EQ(r.exit_code, 0) << fd;
        EXPECT_EQ(r.err, "[harness] (warn): HALVO_PROGRESS_FD=" + fd +
                             " names a descriptor the harness itself writes on; progress reports are off\n");
        EXPECT_EQ(splitFrames(r.out).frames, (std::vector<Frame>{{0, kVersion}, results(0, 0)})) << fd;
    }
}

TEST(ServerMode, ProgressOnTheFrameOutputsTerminalIsRefused) {
    // /dev/tty is another file than the terminal it stands for.
    const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                    .args = {"--listen=-"},
                                    .env = {{"HALVO_PROGRESS_FD", "3"}},
                                    .input = runTestFrame(0) + exitFrame(),
                                    .output_on_terminal = true,
                                    .progress_on_tty = true});
    // Standard output is a terminal and descriptor 3 is /dev/tty opened on its own. The harness
    // still recognises it as the terminal it writes frames on.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "[harness] (warn): HALVO_PROGRESS_FD=3 names a descriptor the harness itself writes on; "
                     "progress reports are off\n");
    EXPECT_EQ(splitFrames(r.out).frames, (std::vector<Frame>{{0, kVersion}, results(0, 0)}));
}

TEST(ServerMode, AClosedFrameOutputStaysClosedWithAProgressDescriptor) {
    // As without one: the channel's own file of its pipe does not take the closed number.
    const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                    .args = {"--listen=-"},
                                    .env = {{"HALVO_PROGRESS_FD", "3"}},
                                    .input = queryMetadataFrame() + runTestFrame(0) + exitFrame(),
                                    .progress_pipe = true,
                                    .closed = {1}});
    // Closing descriptor 1 makes the very first write, the version frame, fail with EBADF. The
    // session ends with status 1 before any case runs, so no progress line is written.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "unable to write a frame: Bad file descriptor\n");
    EXPECT_EQ(r.progress, "");
}

TEST(ServerMode, AProgressReaderThatFallsBehindNeverHoldsUpTheSession) {
    // Far more lines than a pipe holds, and nobody reads them.
    constexpr std::uint32_t kRuns = 5000;
    std::string input;
    for (std::uint32_t i = 0; i < kRuns; ++i) input += runTestFrame(0);
    const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                    .args = {"--listen=-"},
                                    .env = {{"HALVO_PROGRESS_FD", "3"}},
                                    .input = input + exitFrame(),
                                    .progress_pipe = true,
                                    .progress_unread = true});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0);
    // All 5001 frames arrive, the version and 5000 results, even though the progress pipe is never
    // read.
    EXPECT_EQ(splitFrames(r.out).frames.size(), kRuns + 1);
    // Some lines went through before the pipe filled; the count of the others is the pipe's.
    const std::string lead = "[harness] (warn): progress reports to descriptor 3: ";
    const std::string tail = " of 5000 lines dropped, not taken by the reader in time\n";
    ASSERT_TRUE(r.err.starts_with(lead) && r.err.ends_with(tail)) << r.err;
    const std::string dropped = r.err.substr(lead.size(), r.err.size() - lead.size() - tail.size());
    EXPECT_FALSE(dropped.empty());
    // The dropped count must be plain decimal without a leading zero, which also rules out "0",
    // and below 5000, since some lines fit in the pipe.
    EXPECT_TRUE(dropped.find_first_not_of("0123456789") == std::string::npos && dropped.front() != '0' &&
                std::stoul(dropped) < kRuns)
        << r.err;
}

// The smallest address space, to within 64 KiB, in which the fixture still answers an
// ordinary session: the process's own needs, whatever the build links in.
std::size_t smallestWorkingAddressSpace() {
    // A size works only if a short session (query, run case 0, exit) ends cleanly with three
    // frames: the version, the metadata and the result.
    const auto works = [](std::size_t bytes) {
        const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                        .args = {"--listen=-"},
                                        .input = queryMetadataFrame() + runTestFrame(0) + exitFrame(),
                                        .address_space_bytes = bytes});
        return r.signal == 0 && r.exit_code == 0 && splitFrames(r.out).frames.size() == 3;
    };
    // A binary search in which high is always a size that works and low is never one known to
    // work. Going from 256 MiB down to a gap of 64 KiB takes 12 halvings (2^28 / 2^16 = 2^12). If
    // even 256 MiB fails, the result is 0, which the test below treats as a failure.
    std::size_t low = 0;
    std::size_t high = 256u << 20;
    if (!works(high)) return 0;
    while (high - low > (64u << 10)) {
        const std::size_t middle = low + (high - low) / 2;
        (works(middle) ? high : low) = middle;
    }
    return high;
}

TEST(ServerMode, ABodyThatCannotBeAllocatedGetsAMessageAndStatusOne) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve far more address space than any limit leaves";
    const std::size_t enough = smallestWorkingAddressSpace();
    ASSERT_NE(enough, 0u);
    // Room for the frame's header and a message, not for a body of the full 1 MiB.
    const ChildResult r = runChild({.program = HARNESS_FIXTURE_PATH,
                                    .args = {"--listen=-"},
                                    .input = frame(9, std::string(1024 * 1024, 'x')),
                                    .address_space_bytes = enough + (256u << 10)});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "unable to allocate 1048576 bytes for a frame body\n");
    EXPECT_EQ(splitFrames(r.out).frames, (std::vector<Frame>{{0, kVersion}}));
}

}  // namespace
}  // namespace server_test
