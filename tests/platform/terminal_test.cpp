// Terminal mode, black box: the fixture run on a pseudo-terminal and over pipes, for the
// progress line (during a fault report too), colour and the progress channel.
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <string>
#include <string_view>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "sanitized.hpp"

namespace terminal_test {

using namespace halvo_test;
namespace {

// What a terminal shows once `output` is written to it: carriage returns, line feeds and
// CSI sequences (erase in line honoured, the rest, such as colour, dropped), one column per
// code point, no wrapping; trailing blanks and blank last lines trimmed.
std::vector<std::string> screenLines(std::string_view output) {
    std::vector<std::vector<std::string>> cells(1);
    std::size_t row = 0;
    std::size_t col = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '\r') {
            col = 0;
        } else if (c == '\n') {
            ++row;
            if (row == cells.size()) cells.emplace_back();
        } else if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < output.size() && !(output[end] >= 0x40 && output[end] <= 0x7e)) ++end;
            if (end == output.size()) break;
            const std::string_view parameter = output.substr(i + 2, end - (i + 2));
            if (output[end] == 'K' && parameter == "2") cells[row].clear();
            if (output[end] == 'K' && (parameter.empty() || parameter == "0") && col < cells[row].size()) {
                cells[row].resize(col);
            }
            i = end;
        } else {
            std::size_t length = 1;
            while (i + length < output.size() && (static_cast<unsigned char>(output[i + length]) & 0xc0u) == 0x80u) {
                ++length;
            }
            if (cells[row].size() <= col) cells[row].resize(col + 1, " ");
            cells[row][col] = std::string(output.substr(i, length));
            ++col;
            i += length - 1;
        }
    }
    std::vector<std::string> lines;
    for (const auto& line : cells) {
        std::string text;
        for (const std::string& cell : line) text += cell;
        text.erase(text.find_last_not_of(' ') + 1);
        lines.push_back(text);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

const Environment kPassingTable{{"HALVO_FIXTURE_TABLE", "passing"}};

Environment with(Environment env, const Environment& more) {
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

TEST(TerminalMode, PassingRunOnATerminalLeavesOnlyTheSummary) {
    const PtyResult r = runInPty(HALVO_FIXTURE_PATH, with(kPassingTable, {{"TERM", "xterm-256color"}}));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(screenLines(r.output), (std::vector<std::string>{"All 2 tests passed."}));
    // The progress line was shown for each case, and the summary is coloured.
    EXPECT_NE(r.output.find("[1/2] fixture.test.passes"), std::string::npos);
    EXPECT_NE(r.output.find("[2/2] fixture.test.passes"), std::string::npos);
    EXPECT_NE(r.output.find("\x1b[32mAll 2 tests passed.\x1b[0m"), std::string::npos);
}

TEST(TerminalMode, NoColorLeavesNoEscapeSequence) {
    for (const std::string_view value : {"1", "0", "anything"}) {
        const PtyResult r =
            runInPty(HALVO_FIXTURE_PATH, with(kPassingTable, {{"TERM", "xterm"}, {"NO_COLOR", std::string(value)}}));
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << value;
        EXPECT_NE(r.output.find("[1/2] fixture.test.passes"), std::string::npos) << value;
        EXPECT_EQ(screenLines(r.output), (std::vector<std::string>{"All 2 tests passed."})) << value;
    }
}

TEST(TerminalMode, WithoutEscapesThereIsNoProgressLine) {
    for (const Environment& term : {Environment{{"TERM", "dumb"}}, Environment{{"TERM", ""}}, Environment{}}) {
        const PtyResult r = runInPty(HALVO_FIXTURE_PATH, with(kPassingTable, term));
        EXPECT_EQ(r.exit_code, 0);
        // The terminal turns each line feed into a carriage return and a line feed.
        EXPECT_EQ(r.output, "All 2 tests passed.\r\n");
    }
}

TEST(TerminalMode, ProgressLineIsErasedBeforeAnyOtherOutput) {
    const PtyResult r = runInPty(HALVO_FIXTURE_PATH, {{"TERM", "xterm"}});
    EXPECT_EQ(r.exit_code, 1);
    for (int position = 1; position <= 6; ++position) {
        EXPECT_NE(r.output.find("[" + std::to_string(position) + "/6] fixture.test."), std::string::npos) << position;
    }
    const std::vector<std::string> screen = screenLines(r.output);
    const std::regex progress_line(R"(\[\d/6\])");
    for (const std::string& line : screen) EXPECT_FALSE(std::regex_search(line, progress_line)) << line;

    // Each report line stands whole on its own line, in this order; stack trace lines between.
    const std::array expected{
        "actual 0.25, not within absolute tolerance 1e-10 of expected 0.5",
        "2/6 fixture.test.fails...FAIL (TestExpectedApproxEqAbs)",
        "3/6 fixture.test.skips...SKIP",
        "[gpa] (err): memory address 0x",
        "[fixture] (err): something went wrong",
        "6/6 fixture.test.arena released on a failing path...FAIL (TestUnexpectedResult)",
        "3 passed; 1 skipped; 2 failed.",
        "2 errors were logged.",
        "1 tests leaked memory.",
    };
    auto at = screen.begin();
    for (const std::string_view want : expected) {
        const bool prefix_only = want.ends_with("0x");
        at = std::find_if(at, screen.end(), [&](const std::string& line) {
            return prefix_only ? line.starts_with(want) : line == want;
        });
        ASSERT_NE(at, screen.end()) << "missing, or out of order: " << want;
    }
    EXPECT_EQ(screen.back(), "1 tests leaked memory.");
}

TEST(TerminalMode, FaultLineStandsOnItsOwnLine) {
    // The fault path takes no lock, yet it still erases the progress line before its first line.
    const PtyResult r = runInPty(HALVO_FIXTURE_PATH, {{"HALVO_FIXTURE_TABLE", "segfault"}, {"TERM", "xterm"}});
    EXPECT_EQ(r.signal, SIGABRT);
    ASSERT_NE(r.output.find("[1/1] fixture.test.writes through a null pointer"), std::string::npos) << r.output;
    const std::vector<std::string> screen = screenLines(r.output);
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.front(), "Segmentation fault at address 0x0") << r.output;
}

TEST(TerminalMode, InterruptedRunLeavesNoStatusLineAndEndsByItsSignal) {
    const std::string status = "[1/1] fixture.test.reads its input to the end";
    struct Row {
        const char* what;
        int ignored;  // set to SIG_IGN by the parent
        int sent;     // sent once the status line shows; 0 for none
        const char* typed;
        int signal;  // the one that ended the child; 0 when it exited
    };
    const std::array rows{
        Row{"Ctrl-C", 0, 0, "\x03", SIGINT},
        Row{"SIGTERM", 0, SIGTERM, "", SIGTERM},
        Row{"SIGHUP", 0, SIGHUP, "", SIGHUP},
        // What the parent ignores (nohup, a background job) stays ignored: the case goes on
        // until its input ends (Ctrl-D).
        Row{"ignored SIGHUP", SIGHUP, SIGHUP, "\x04", 0},
        Row{"ignored SIGINT", SIGINT, SIGINT, "\x04", 0},
    };
    for (const Row& row : rows) {
        bool acted = false;
        const PtyResult r = runInPty({
            .program = HALVO_FIXTURE_PATH,
            .env = {{"HALVO_FIXTURE_TABLE", "reading"}, {"TERM", "xterm"}},
            .ignored = row.ignored,
            .on_output =
                [&](pid_t pid, int terminal, std::string_view output) {
                    if (acted || output.find(status) == std::string_view::npos) return;
                    if (row.sent != 0) ::kill(pid, row.sent);
                    (void)!::write(terminal, row.typed, std::strlen(row.typed));
                    acted = true;
                },
        });
        EXPECT_EQ(r.signal, row.signal) << row.what << "\n" << r.output;
        const std::vector<std::string> screen = screenLines(r.output);
        for (const std::string& line : screen) EXPECT_EQ(line.find("[1/1]"), std::string::npos) << row.what;
        if (row.signal == 0) {
            EXPECT_EQ(r.exit_code, 0) << row.what;
            EXPECT_EQ(screen, (std::vector<std::string>{"All 1 tests passed."})) << row.what << "\n" << r.output;
        }
    }
}

TEST(TerminalMode, StatusLineIsNotDrawnAgainOnceAFaultIsReported) {
    // The case erases the status line over and over, and the progress thread puts it back every
    // 100 ms. The terminal holds the output back (as Ctrl-S does) while the fault is reported,
    // for longer than that, so that a redraw would come in the middle of the report.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool signalled = false;
        const PtyResult r = runInPty({
            .program = HALVO_FIXTURE_PATH,
            .env = {{"HALVO_FIXTURE_TABLE", "allocating"}, {"TERM", "xterm"}},
            .on_output =
                [&](pid_t pid, int terminal, std::string_view output) {
                    if (signalled || output.find("[1/1] fixture.test.allocates") == std::string_view::npos) return;
                    const int held = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
                    ASSERT_GE(held, 0);
                    ASSERT_EQ(::tcflow(held, TCOOFF), 0);
                    signalled = ::kill(pid, SIGSEGV) == 0;
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    EXPECT_EQ(::tcflow(held, TCOON), 0);
                    ::close(held);
                },
        });
        ASSERT_TRUE(signalled) << r.output;
        EXPECT_EQ(r.signal, SIGABRT) << r.output;
        const std::vector<std::string> screen = screenLines(r.output);
        ASSERT_FALSE(screen.empty()) << r.output;
        EXPECT_TRUE(screen.front().starts_with("Segmentation fault sent by pid ")) << r.output;
        for (const std::string& line : screen) EXPECT_EQ(line.find("[1/1]"), std::string::npos) << r.output;
    }
}

TEST(TerminalMode, ProgressLineIsCutToTheTerminalWidth) {
    const PtyResult r = runInPty(HALVO_FIXTURE_PATH, {{"TERM", "xterm"}}, 30);
    // 29 columns, one short of the width, then erased with as many blanks.
    EXPECT_NE(r.output.find("[6/6] fixture.test.arena rele\r" + std::string(29, ' ') + "\r"), std::string::npos);
    EXPECT_EQ(r.output.find("[6/6] fixture.test.arena relea"), std::string::npos);
}

TEST(TerminalMode, ColourOffATerminalOnlyWhenForced) {
    const std::string coloured =
        "1/2 fixture.test.passes...\x1b[32mOK\x1b[0m\n"
        "2/2 fixture.test.passes...\x1b[32mOK\x1b[0m\n"
        "\x1b[32mAll 2 tests passed.\x1b[0m\n";
    const std::string plain =
        "1/2 fixture.test.passes...OK\n"
        "2/2 fixture.test.passes...OK\n"
        "All 2 tests passed.\n";
    struct Row {
        Environment env;
        const std::string& expected;
    };
    const std::array rows{
        Row{{{"CLICOLOR_FORCE", "1"}}, coloured},
        Row{{{"CLICOLOR_FORCE", "yes"}, {"TERM", "dumb"}}, coloured},
        Row{{{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", ""}}, coloured},  // an empty NO_COLOR is unset
        Row{{{"CLICOLOR_FORCE", "0"}}, plain},
        Row{{{"CLICOLOR_FORCE", ""}}, plain},
        Row{{{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", "1"}}, plain},
        Row{{{"TERM", "xterm"}}, plain},
    };
    for (const Row& row : rows) {
        const ChildResult r = runChild({.program = HALVO_FIXTURE_PATH, .env = with(kPassingTable, row.env)});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, row.expected) << row.env.front().first << "=" << row.env.front().second;
    }
}

TEST(ProgressChannel, OneLinePerCaseStart) {
    const ChildResult r = runChild({.program = HALVO_FIXTURE_PATH,
                                    .env = with(kPassingTable, {{"HALVO_PROGRESS_FD", "3"}}),
                                    .progress_pipe = true});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.progress, "1/2 fixture.test.passes\n2/2 fixture.test.passes\n");
    EXPECT_EQ(r.err, "1/2 fixture.test.passes...OK\n2/2 fixture.test.passes...OK\nAll 2 tests passed.\n");
}

TEST(ProgressChannel, UnusableValuesAreIgnoredWithAWarning) {
    struct Row {
        std::string value;
        std::string warning;
    };
    const std::string not_a_number = " is not a descriptor number; progress reports are off\n";
    const std::array rows{
        Row{"abc", not_a_number},
        Row{"-3", not_a_number},
        Row{"+3", not_a_number},
        Row{" 3", not_a_number},
        Row{"3x", not_a_number},
        Row{"2147483648", not_a_number},  // one past the largest int
        Row{"999", " names a descriptor that is not open; progress reports are off\n"},
    };
    for (const Row& row : rows) {
        const ChildResult r =
            runChild({.program = HALVO_FIXTURE_PATH, .env = with(kPassingTable, {{"HALVO_PROGRESS_FD", row.value}})});
        EXPECT_EQ(r.signal, 0) << row.value;
        EXPECT_EQ(r.exit_code, 0) << row.value;
        EXPECT_EQ(r.err, "[harness] (warn): HALVO_PROGRESS_FD=" + row.value + row.warning +
                             "1/2 fixture.test.passes...OK\n2/2 fixture.test.passes...OK\nAll 2 tests passed.\n");
    }
}

TEST(ProgressChannel, AReaderThatGoesAwayStopsTheReportsWithOneWarning) {
    const ChildResult r = runChild({.program = HALVO_FIXTURE_PATH,
                                    .env = with(kPassingTable, {{"HALVO_PROGRESS_FD", "3"}}),
                                    .progress_pipe = true,
                                    .close_progress_early = true});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err,
              "[harness] (warn): progress reports to descriptor 3 stopped: Broken pipe\n"
              "1/2 fixture.test.passes...OK\n2/2 fixture.test.passes...OK\nAll 2 tests passed.\n");
}

TEST(ProgressChannel, AClosedStandardErrorStaysClosed) {
    // The channel's own file of the pipe must not take the closed number: the report would go
    // into the progress stream, or wait there for room that never comes.
    for (const bool full : {false, true}) {
        const ChildResult r = runChild({.program = HALVO_FIXTURE_PATH,
                                        .env = with(kPassingTable, {{"HALVO_PROGRESS_FD", "3"}}),
                                        .progress_pipe = true,
                                        .progress_full = full,
                                        .closed = {2}});
        EXPECT_EQ(r.signal, 0) << full;
        EXPECT_EQ(r.exit_code, 0) << full;
        EXPECT_EQ(r.progress, full ? "" : "1/2 fixture.test.passes\n2/2 fixture.test.passes\n");
    }
}

TEST(ProgressChannel, WithoutADescriptorForItsOwnFileOfThePipeTheReportsAreOff) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' builds link dynamically: the loader needs a free descriptor before main";
    // Descriptors 0 to 3 are all there is: a write through the parent's open file of the pipe
    // could wait, so there is none.
    const ChildResult r = runChild({.program = HALVO_FIXTURE_PATH,
                                    .env = with(kPassingTable, {{"HALVO_PROGRESS_FD", "3"}}),
                                    .progress_pipe = true,
                                    .open_files = 4});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.progress, "");
    EXPECT_EQ(r.err,
              "[harness] (warn): HALVO_PROGRESS_FD=3 names a pipe that cannot be written without waiting (Too many "
              "open files); progress reports are off\n"
              "1/2 fixture.test.passes...OK\n2/2 fixture.test.passes...OK\nAll 2 tests passed.\n");
}

}  // namespace
}  // namespace terminal_test
