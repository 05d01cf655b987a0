// What standard error is connected to, and the decorations a terminal gets: colour and a
// one-line progress display of the running case.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/progress_channel.hpp"

namespace halvo_platform {

struct TerminalSettings {
    bool is_tty = false;   // standard error is a terminal: only skipped and failed cases print
    bool escapes = false;  // the terminal takes escape sequences (TERM set and not "dumb")
    bool colour = false;   // colour the outcome words and the summary
};

// The settings for the given facts; a null pointer is an unset variable. Escapes need a tty
// and a TERM that is neither empty nor "dumb". Colour needs escapes or a CLICOLOR_FORCE that
// is neither empty nor "0", and is never on while NO_COLOR is set and not empty.
TerminalSettings terminalSettings(bool stderr_is_tty, const char* term, const char* no_color,
                                  const char* clicolor_force);

// Reads isatty(stderr), TERM, NO_COLOR and CLICOLOR_FORCE.
TerminalSettings detectTerminal();

enum class Outcome { pass, skip, fail };

// `text` wrapped in the outcome's colour (green, yellow, red) when `colour` is set, else
// unchanged.
std::string paint(std::string_view text, Outcome outcome, bool colour);

// The longest prefix of UTF-8 `text` of at most `columns` code points, cut between code
// points; a terminal's line wraps past its width and then cannot be erased in place.
std::string_view fitToColumns(std::string_view text, std::size_t columns);

// Reports each case's start: on a terminal that takes escapes, a line "[{position}/{count}]
// {name}" shown while the case runs and erased before any other output; and, when the
// progress-channel variable names an open descriptor, one line per case start written to it.
//
// The line is drawn on start(), then a thread redraws it whenever other output erased it
// while the case still runs. stop() joins that thread and erases the line, so no thread of
// the display outlives a case.
class Progress {
public:
    explicit Progress(const TerminalSettings& settings);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void start(std::size_t position, std::size_t count, std::string_view name);
    void stop();

private:
    void draw();  // with mutex_ held
    void redrawWhileRunning();

    ProgressChannel channel_;
    bool display_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string line_;
    bool running_ = false;
    std::thread redraw_;
};

}  // namespace halvo_platform
