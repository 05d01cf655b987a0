// In-process tests of the pieces under server mode: frame reading and writing over sources
// that split and interrupt their transfers and over non-blocking descriptors, the result flags
// and the progress channel.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frames.hpp"
#include "platform/frames/frame_protocol.hpp"
#include "platform/harness/progress_channel.hpp"
#include "platform/harness/server.hpp"
#include "platform/output/stderr_writer.hpp"
#include "captured_stderr.hpp"

namespace server_test {
namespace {

using halvo_platform::FrameStatus;
using halvo_platform::ReadFn;
using halvo_platform::readFrame;
using halvo_platform::WriteFn;
using halvo_platform::writeFrame;

// Copies the characters of `text` into a byte vector; the size comes from the view, so a
// string_view built with an explicit length keeps its embedded zero bytes.
std::vector<std::byte> bytes(std::string_view text) {
    const auto view = std::as_bytes(std::span(text));
    return {view.begin(), view.end()};
}

// A source over `data` that fails every other call with EINTR and otherwise hands out one
// byte at a time; `consumed` counts what it handed out.
struct TrickleSource {
    std::string data;
    std::size_t consumed = 0;
    bool interrupt = true;

    ssize_t operator()(void* buffer, std::size_t size) {
        // The flag flips before it is tested, so the first call fails with EINTR, the second hands
        // out a byte, and the two alternate from then on.
        interrupt = !interrupt;
        if (!interrupt) {
            errno = EINTR;
            return -1;
        }
        // Zero marks the end of the stream once every byte is handed out; a request for zero bytes
        // also gets zero.
        if (consumed == data.size() || size == 0) return 0;
        static_cast<char*>(buffer)[0] = data[consumed];
        ++consumed;
        return 1;
    }
};

TEST(FrameReader, ReadsWholeFramesFromOneByteReadsAndInterruptions) {
    // Two frames, each a little-endian 32-bit tag and length: tag 2 with the four-byte body 05 00
    // 00 00, then tag 1 with an empty body, 12 + 8 = 20 bytes. The explicit length keeps the zero
    // bytes at which a plain C-string constructor would stop.
    TrickleSource source{std::string("\x02\0\0\0\x04\0\0\0\x05\0\0\0" "\x01\0\0\0\0\0\0\0", 20)};
    // Captures the source by reference, so its position and alternation carry over from one
    // readFrame call to the next.
    const ReadFn read = [&](void* b, std::size_t n) { return source(b, n); };

    const auto first = readFrame(read);
    ASSERT_EQ(first.status, FrameStatus::frame);
    EXPECT_EQ(first.frame.tag, 2u);
    EXPECT_EQ(first.frame.body, bytes(std::string_view("\x05\0\0\0", 4)));

    const auto second = readFrame(read);
    ASSERT_EQ(second.status, FrameStatus::frame);
    EXPECT_EQ(second.frame.tag, 1u);
    EXPECT_TRUE(second.frame.body.empty());

    // With the data used up the source returns 0, which readFrame reports as the end rather than
    // as a bad frame.
    EXPECT_EQ(readFrame(read).status, FrameStatus::ended);
}

TEST(FrameReader, RefusesABodyOverTheLimitFromItsHeader) {
    // 0x00100001 bytes, one over 1 MiB; none of the body may be read.
    TrickleSource source{std::string("\x07\0\0\0\x01\0\x10\0", 8) + std::string(64, 'x')};
    const auto result = readFrame([&](void* b, std::size_t n) { return source(b, n); });
    ASSERT_EQ(result.status, FrameStatus::bad);
    EXPECT_EQ(result.message, "frame body length 1048577 is over the limit of 1048576 bytes");
    EXPECT_EQ(source.consumed, 8u);
}

TEST(FrameReader, ReportsAFailedRead) {
    const auto result = readFrame([](void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    ASSERT_EQ(result.status, FrameStatus::bad);
    // The message joins a fixed prefix with the system's text for the errno the read left behind.
    EXPECT_EQ(result.message, "unable to read a frame: Input/output error");
}

TEST(FrameWriter, WritesTheWholeFrameThroughShortAndInterruptedWrites) {
    std::string sink;
    bool interrupt = true;
    // Starts with a success and then alternates: at most three bytes per accepted call, every
    // other call EINTR. The 13 bytes go out as 3, 3, 3, 3 and 1, with an interruption between
    // each.
    const WriteFn write = [&](const void* data, std::size_t size) -> ssize_t {
        interrupt = !interrupt;
        if (interrupt) {
            errno = EINTR;
            return -1;
        }
        const std::size_t n = std::min<std::size_t>(size, 3);
        sink.append(static_cast<const char*>(data), n);
        return static_cast<ssize_t>(n);
    };
    ASSERT_EQ(writeFrame(write, 0x01020304, bytes("abcde")), 0);
    // The header is the tag then the body length, four bytes each, little-endian: 0x01020304
    // becomes 04 03 02 01 and 5 becomes 05 00 00 00, followed by the body.
    EXPECT_EQ(sink, std::string("\x04\x03\x02\x01\x05\0\0\0abcde", 13));
}

TEST(FrameWriter, ReturnsTheErrorOfAFailedWrite) {
    const WriteFn broken = [](const void*, std::size_t) -> ssize_t {
        errno = EPIPE;
        return -1;
    };
    // Even with an empty body the header must be written, so the failing sink is reached and its
    // errno comes back as the result.
    EXPECT_EQ(writeFrame(broken, 0, {}), EPIPE);
    // A sink that takes nothing would be retried for ever.
    const WriteFn stuck = [](const void*, std::size_t) -> ssize_t { return 0; };
    EXPECT_EQ(writeFrame(stuck, 0, {}), EIO);
}

TEST(ResultFlags, BitsAndSaturatingErrorCount) {
    using halvo_platform::CaseOutcome;
    using halvo_platform::Error;
    struct Row {
        CaseOutcome outcome;
        std::uint32_t flags;
    };
    // Read off the rows: bit 0 for the errors other than SkipTest shown here, bit 1 for SkipTest,
    // bit 2 for the outcome's flag, and the count shifted left by three and capped at 2^29 − 1. So
    // 2^29 and 2^40 both give 0xfffffff8, and the last row adds bits 0 and 2 for 0xfffffffd.
    const std::vector<Row> rows{
        {{std::nullopt, false, 0}, 0},
        {{Error::TestUnexpectedResult, false, 0}, 1},
        {{Error::SkipTest, false, 0}, 2},
        {{std::nullopt, true, 1}, 4 | (1 << 3)},
        {{Error::OutOfMemory, true, 3}, (1 | 4) | (3 << 3)},
        {{std::nullopt, false, (1u << 29) - 1}, 0xfffffff8u},
        {{std::nullopt, false, 1u << 29}, 0xfffffff8u},
        {{Error::TestExpectedApproxEqAbs, true, std::uint64_t{1} << 40}, 0xfffffffdu},
    };
    // Streaming the expected flags into the failure message tells which row broke.
    for (const Row& row : rows) EXPECT_EQ(halvo_platform::resultFlags(row.outcome), row.flags) << row.flags;
}

TEST(ProgressChannel, DescriptorNumbersAreDecimalDigitsThatFitAnInt) {
    struct Row {
        std::string_view text;
        std::optional<int> fd;
    };
    // Leading zeros are accepted and INT_MAX is the largest value; one past it is refused, as are
    // an empty string, a sign, surrounding spaces, a hex prefix and a fraction.
    const std::vector<Row> rows{
        {"3", 3},    {"0", 0},    {"007", 7},          {"2147483647", 2147483647}, {"2147483648", std::nullopt},
        {"", std::nullopt}, {"-1", std::nullopt}, {"+3", std::nullopt}, {" 3", std::nullopt}, {"3 ", std::nullopt},
        {"0x3", std::nullopt}, {"3.0", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(halvo_platform::parseDescriptorNumber(row.text), row.fd) << row.text;
}

// Collects what arrives on a non-blocking descriptor, on a thread of its own and in small
// reads, so that a writer on the other end keeps finding the pipe full. Stops once told that
// the writer is done and nothing more is there.
class SlowDrain {
public:
    // The thread starts from the initializer list; thread_ is declared last, so the flag and text
    // that run touches are already built when it begins.
    explicit SlowDrain(int fd) : thread_([this, fd] { run(fd); }) {}
    // Joins the thread even when a test never calls finish; a second finish is harmless because a
    // joined thread is no longer joinable.
    ~SlowDrain() { finish(); }

    // Sets the flag and waits for the thread; the returned reference stays valid as long as the
    // drain does.
    const std::string& finish() {
        writer_done_ = true;
        if (thread_.joinable()) thread_.join();
        return text_;
    }

private:
    void run(int fd) {
        for (;;) {
            char buffer[1024];
            // The descriptor is expected to be non-blocking: an empty pipe gives EAGAIN instead of
            // holding the thread in read, which lets it notice writer_done_.
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text_.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            // Ends on end of file, on any error other than EAGAIN or EINTR, or when nothing was
            // waiting and the writer has been declared done. A write end that stays open, as with
            // captured standard error, is only ever left through the flag.
            if (n == 0 || (errno != EAGAIN && errno != EINTR) || writer_done_) return;
            // Waits up to 10 ms for data rather than spinning on EAGAIN.
            pollfd polled{fd, POLLIN, 0};
            ::poll(&polled, 1, 10);
        }
    }

    std::atomic<bool> writer_done_{false};
    std::string text_;
    std::thread thread_;
};

struct Pipe {
    int read = -1;
    int write = -1;
    // The descriptors are marked close-on-exec on top of the flags asked for.
    explicit Pipe(int flags) {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, flags | O_CLOEXEC), 0);
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        closeWrite();
        ::close(read);
    }
    // Setting -1 makes a second call and the destructor skip the close; closing the write end is
    // what lets the reader see end of file.
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

// Numbers one per line until the text reaches at least 1 MiB, well past a default 64 KiB Linux
// pipe; distinct lines make a lost or repeated chunk show in the comparison.
std::string bigText() {
    std::string text;
    for (int i = 0; text.size() < 1024 * 1024; ++i) text += std::to_string(i) + '\n';
    return text;
}

TEST(NonBlockingDescriptors, FramesAreReadAsTheBytesTrickleIn) {
    Pipe pipe(O_NONBLOCK);
    const std::string stream("\x02\0\0\0\x04\0\0\0\x05\0\0\0" "\x01\0\0\0\0\0\0\0", 20);
    std::atomic<bool> reader_done{false};
    // One byte at a time, each once the last was taken: the reader finds the pipe empty between.
    std::thread feeder([&] {
        for (const char c : stream) {
            EXPECT_EQ(::write(pipe.write, &c, 1), 1);
            // Spins until FIONREAD reports the pipe empty, so the next byte goes out only after
            // the reader took the last; reader_done ends the spin should the reader stop early.
            for (int queued = 1; queued != 0 && !reader_done;) ::ioctl(pipe.read, FIONREAD, &queued);
        }
        // Closing the write end after the last byte lets the third readFrame report the end.
        pipe.closeWrite();
    });
    // The descriptor is non-blocking, so this reader meets EAGAIN whenever it outruns the feeder.
    const ReadFn read = halvo_platform::descriptorReader(pipe.read);
    const auto first = readFrame(read);
    const auto second = readFrame(read);
    // Set before the join so a feeder waiting for the pipe to empty is not left spinning.
    reader_done = true;
    feeder.join();
    ASSERT_EQ(first.status, FrameStatus::frame) << first.message;
    EXPECT_EQ(first.frame.body, bytes(std::string_view("\x05\0\0\0", 4)));
    ASSERT_EQ(second.status, FrameStatus::frame) << second.message;
    EXPECT_EQ(second.frame.tag, 1u);
    EXPECT_EQ(readFrame(read).status, FrameStatus::ended);
}

TEST(NonBlockingDescriptors, AFrameLargerThanThePipeIsWrittenWhole) {
    Pipe pipe(O_NONBLOCK);
    const std::string body = bigText();
    // The drain starts before the write, so the writer keeps meeting a full non-blocking pipe and
    // must wait for room rather than fail.
    SlowDrain drain(pipe.read);
    EXPECT_EQ(writeFrame(halvo_platform::descriptorWriter(pipe.write), 7, bytes(body)), 0);
    pipe.closeWrite();
    // Compared with == inside EXPECT_TRUE, so a failure does not print the megabyte-long operands.
    EXPECT_TRUE(drain.finish() == u32le(7) + u32le(static_cast<std::uint32_t>(body.size())) + body);
}

TEST(NonBlockingDescriptors, StandardErrorGetsAllOfALongReport) {
    const std::string text = bigText();
    halvo_test::CapturedStderr captured(halvo_test::CapturedStderr::Into::pipe);
    // Standard error still holds the pipe's write end after the report, so the drain stops only
    // through finish.
    SlowDrain drain(captured.fd());
    halvo_platform::writeStderr(text);
    EXPECT_TRUE(drain.finish() == text);
}

// Lines offered to a channel whose reader takes nothing: a pipe (written through the channel's
// own non-blocking open file) and a socket (written when poll says it takes bytes).
TEST(ProgressChannel, AReaderThatTakesNothingNeverHoldsUpTheRun) {
    constexpr std::size_t kLines = 50000;  // megabytes: more than either buffer holds
    const std::string name(100, 'n');
    for (const bool socket : {false, true}) {
        int fds[2];
        ASSERT_EQ(socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) : ::pipe2(fds, O_CLOEXEC), 0);
        const int reader = fds[0];
        const int writer = fds[1];
        ASSERT_EQ(::setenv("HALVO_PROGRESS_FD", std::to_string(writer).c_str(), 1), 0);
        // Nothing reads this pipe during the run; the warning is read only after the channel has
        // gone at the end of the block below.
        halvo_test::CapturedStderr captured(halvo_test::CapturedStderr::Into::pipe);
        {
            auto channel = halvo_platform::ProgressChannel::fromEnvironment();
            // Each call offers one line of the form position/50000 followed by the name, as the
            // check below rebuilds it.
            for (std::size_t i = 1; i <= kLines; ++i) channel.caseStarted(i, kLines, name);
        }
        ::unsetenv("HALVO_PROGRESS_FD");
        ::close(writer);
        const std::string warning = captured.read();

        // What arrived is whole lines, in order.
        std::string arrived;
        char buffer[65536];
        // Reads until end of file; the reader descriptor is blocking, so this takes everything
        // that was buffered.
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) arrived.append(buffer, static_cast<std::size_t>(n));
        ::close(reader);
        ASSERT_FALSE(arrived.empty()) << socket;
        EXPECT_EQ(arrived.back(), '\n') << socket;
        std::size_t lines = 0;
        std::size_t last = 0;
        for (std::size_t at = 0; at < arrived.size();) {
            const std::size_t end = arrived.find('\n', at);
            const std::string line = arrived.substr(at, end - at);
            // stoul takes the leading digits; rebuilding the whole line from them and comparing
            // catches a line cut short or joined to another.
            const std::size_t position = std::stoul(line);
            EXPECT_EQ(line, std::to_string(position) + "/" + std::to_string(kLines) + " " + name) << socket;
            // Positions must strictly increase: lines may be dropped but never repeated or
            // reordered.
            EXPECT_GT(position, last) << socket;
            last = position;
            ++lines;
            at = end + 1;
        }
        // Fewer lines than offered shows the channel dropped some instead of waiting for a reader
        // that takes nothing.
        EXPECT_LT(lines, kLines) << socket;
        // The warning's count must equal the lines offered minus those that arrived, so every line
        // is either delivered whole or counted as dropped.
        EXPECT_EQ(warning, "[harness] (warn): progress reports to descriptor " + std::to_string(writer) + ": " +
                               std::to_string(kLines - lines) + " of " + std::to_string(kLines) +
                               " lines dropped, not taken by the reader in time\n")
            << socket;
    }
}

}  // namespace
}  // namespace server_test
