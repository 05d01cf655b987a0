#include "platform/output.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <unistd.h>

#include "platform/byte_io.hpp"
#include "platform/text_columns.hpp"

namespace halvo_platform {
namespace {

// The width of the status line on the screen, 0 when none is: kept beside the writer's own
// state for the fault path, which may read no more than one lock-free word.
constinit std::atomic<std::size_t> status_columns_on_screen{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

void writeAll(std::string_view text) { (void)writeFully(STDERR_FILENO, std::as_bytes(std::span(text))); }

class StderrWriter {
public:
    void write(std::string_view text) {
        const std::lock_guard guard(lock_);
        eraseStatus();
        writeAll(text);
    }

    void showStatus(std::string_view line) {
        const std::lock_guard guard(lock_);
        if (shown_ && status_ == line) return;
        eraseStatus();
        status_ = line;
        shown_ = true;
        // Before the write: a signal that comes once the line is on the screen must find it.
        status_columns_on_screen.store(columnCount(status_), std::memory_order_relaxed);
        writeAll(line);
    }

    void clearStatus() {
        const std::lock_guard guard(lock_);
        eraseStatus();
    }

private:
    // Overwrites the line with spaces rather than with an erase-line escape: that works on any
    // terminal that returns the carriage, and leaves output under NO_COLOR free of escapes.
    void eraseStatus() {
        if (!shown_) return;
        shown_ = false;
        status_columns_on_screen.store(0, std::memory_order_relaxed);
        const std::size_t columns = columnCount(status_);
        if (columns != 0) writeAll("\r" + std::string(columns, ' ') + "\r");
    }

    std::mutex lock_;
    std::string status_;  // the status line last shown
    bool shown_ = false;  // whether it is on the screen now
};

// Never destroyed: destructors of other objects may still write while the process ends.
StderrWriter& stderrWriter() {
    alignas(StderrWriter) static unsigned char storage[sizeof(StderrWriter)];
    static StderrWriter* const writer = new (storage) StderrWriter();
    return *writer;
}

}  // namespace

void writeStderr(std::string_view text) { stderrWriter().write(text); }

void showStatusLine(std::string_view line) { stderrWriter().showStatus(line); }

void clearStatusLine() { stderrWriter().clearStatus(); }

void eraseStatusLineFromSignalHandler() noexcept {
    std::size_t columns = status_columns_on_screen.exchange(0, std::memory_order_relaxed);
    if (columns == 0) return;
    // One write(2) each, whatever it takes: the fault path cannot wait on anything.
    static constexpr std::string_view blanks = "                                                                ";
    (void)!::write(STDERR_FILENO, "\r", 1);
    for (; columns != 0; columns -= std::min(columns, blanks.size())) {
        (void)!::write(STDERR_FILENO, blanks.data(), std::min(columns, blanks.size()));
    }
    (void)!::write(STDERR_FILENO, "\r", 1);
}

}  // namespace halvo_platform
