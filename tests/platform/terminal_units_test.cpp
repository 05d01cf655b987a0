// In-process tests of the terminal decorations: the settings' decision table, colour, cutting
// a line to the width, and the progress display's redraw.
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/harness/progress_display.hpp"
#include "platform/output/stderr_writer.hpp"
#include "platform/output/terminal.hpp"
#include "platform/output/text_columns.hpp"
#include "captured_stderr.hpp"

namespace terminal_test {
namespace {

// Each row gives terminalSettings whether the output is a terminal, then TERM, NO_COLOR and the
// force value (null for unset), and the escapes and colour it must choose. In these rows, escapes
// come only on a terminal with a TERM that is set, non-empty and not "dumb". An empty NO_COLOR
// counts as unset, and a non-empty one turns colour off even when forced. A force value other than
// "" or "0" turns colour on without escapes, off a terminal or under "dumb".
TEST(TerminalSettings, EscapesAndColourFollowTheTerminalAndTheVariables) {
    struct Row {
        bool tty;
        const char* term;
        const char* no_color;
        const char* force;
        bool escapes;
        bool colour;
    };
    const std::vector<Row> rows{
        {true, "xterm", nullptr, nullptr, true, true},
        {true, "dumb", nullptr, nullptr, false, false},
        {true, "", nullptr, nullptr, false, false},
        {true, nullptr, nullptr, nullptr, false, false},
        {true, "xterm", "1", nullptr, true, false},
        {true, "xterm", "", nullptr, true, true},
        {true, "dumb", nullptr, "1", false, true},
        {false, "xterm", nullptr, nullptr, false, false},
        {false, nullptr, nullptr, "1", false, true},
        {false, nullptr, nullptr, "0", false, false},
        {false, nullptr, nullptr, "", false, false},
        {false, nullptr, "yes", "1", false, false},
    };
    for (const Row& row : rows) {
        const auto s = halvo_platform::terminalSettings(row.tty, row.term, row.no_color, row.force);
        EXPECT_EQ(s.is_tty, row.tty);
        EXPECT_EQ(s.escapes, row.escapes) << row.tty << " " << (row.term ? row.term : "(unset)");
        EXPECT_EQ(s.colour, row.colour) << row.tty << " " << (row.term ? row.term : "(unset)") << " "
                                        << (row.no_color ? row.no_color : "(unset)") << " "
                                        << (row.force ? row.force : "(unset)");
    }
}

// paint wraps the text in the standard SGR colour for its outcome: 32 (green) for pass, 33
// (yellow) for skip, 31 (red) for fail, then 0 to reset. Given false, it returns the text
// unchanged.
TEST(Paint, OutcomeColoursOnlyWhenAsked) {
    using halvo_platform::Outcome;
    using halvo_platform::paint;
    EXPECT_EQ(paint("OK", Outcome::pass, true), "\x1b[32mOK\x1b[0m");
    EXPECT_EQ(paint("SKIP", Outcome::skip, true), "\x1b[33mSKIP\x1b[0m");
    EXPECT_EQ(paint("FAIL (OutOfMemory)", Outcome::fail, true), "\x1b[31mFAIL (OutOfMemory)\x1b[0m");
    EXPECT_EQ(paint("FAIL (OutOfMemory)", Outcome::fail, false), "FAIL (OutOfMemory)");
}

TEST(FitToColumns, CutsBetweenCodePoints) {
    struct Row {
        std::string_view text;
        std::size_t columns;
        std::string_view fitted;
    };
    // One column per code point, and a multi-byte UTF-8 sequence is never split. "on S³ now" at 5
    // columns keeps all of "S³" (6 bytes), while at 4 it stops before ³. "γ(π/2)" at 3 keeps γ, (
    // and π, which is 5 bytes.
    const std::vector<Row> rows{
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"on S³ now", 5, "on S³"},
        {"on S³ now", 4, "on S"},
        {"γ(π/2)", 3, "γ(π"},
    };
    for (const Row& row : rows) EXPECT_EQ(halvo_platform::fitToColumns(row.text, row.columns), row.fitted) << row.text;
}

TEST(ProgressDisplay, LineIsRedrawnAfterOtherOutputWhileTheCaseRuns) {
    const std::string line = "[1/1] fixture.test.slow";
    // The erase is a carriage return, as many blanks as the line has bytes (23 here), and another
    // carriage return.
    const std::string erase = "\r" + std::string(line.size(), ' ') + "\r";
    halvo_test::CapturedStderr captured(halvo_test::CapturedStderr::Into::pipe);
    {
        halvo_platform::ProgressDisplay progress({.is_tty = true, .escapes = true, .colour = false});
        progress.start(1, 1, "fixture.test.slow");
        halvo_platform::writeStderr("a message\n");
        // The order being checked: start draws the line, and writeStderr first erases it before
        // writing the message. The display then draws the line again on its own.
        const std::string redrawn = line + erase + "a message\n" + line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The redraw comes later and not during writeStderr, so the loop polls the whole captured
        // text. The 10-second deadline keeps a redraw that never comes from hanging the test, and
        // the check below then shows what was written.
        while (captured.read() != redrawn && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // stop erases the line once more and does not draw it again, so the summary is the last
        // thing written.
        progress.stop();
        halvo_platform::writeStderr("summary\n");
    }
    EXPECT_EQ(captured.read(), line + erase + "a message\n" + line + erase + "summary\n");
}

}  // namespace
}  // namespace terminal_test
