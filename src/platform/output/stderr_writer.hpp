// Standard error as the harness writes it, and the one status line a terminal may show on its
// last row. Everything the harness prints goes through these calls, under one lock, so the
// status line is erased before any other output and the screen never holds half of either.
//
// Thread-safe. Free of <expected>: the fuzz target links it.
#pragma once

#include <string_view>

namespace halvo_platform {

// Writes all of `text` to standard error, erasing the status line first if it is shown
// (retrying short writes, waiting where standard error is non-blocking; errors are ignored).
void writeStderr(std::string_view text);

// Puts `line` (no newline, narrower than the terminal) on the screen as the status line,
// unless it is what the status line already shows.
void showStatusLine(std::string_view line);

// Erases the status line, if shown.
void clearStatusLine();

// For a signal handler that takes the screen over for good (a fault report, or the process
// ending by a signal): erases the status line, if shown, with write(2) alone, and from then on
// nothing draws or erases the status line again. Async-signal-safe: it takes no lock and
// allocates nothing. A write of the line that another thread has begun is let end first (it
// waits only on the terminal); one that the signal cut short on this thread is erased whole.
void eraseStatusLineFromSignalHandler() noexcept;

}  // namespace halvo_platform
