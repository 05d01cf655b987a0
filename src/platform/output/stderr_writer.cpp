#include "platform/output/stderr_writer.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <sched.h>
#include <span>
#include <string>
#include <unistd.h>

#include "platform/output/byte_io.hpp"
#include "platform/output/text_columns.hpp"

namespace halvo_platform {
namespace {

// The width of the status line on the screen, 0 when none is: kept beside the writer's own
// state for the fault path, which may read no more than one lock-free word.
constinit std::atomic<std::size_t> status_columns_on_screen{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// Set for good once the signal path has begun: from then on nothing is written on the status
// line's row, neither the line nor its erasure, which could land inside a fault report.
constinit std::atomic<bool> status_line_retired{false};
// The thread writing on the status line's row, 0 while none is: the signal path lets that
// write end before its own.
constinit std::atomic<pid_t> status_row_writer{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

// One write on the status line's row, if the signal path has not begun. Each side announces
// itself before it looks at the other (both sequentially consistent), so that either the write
// sees the flag or the signal path sees the writer.
class StatusRowWrite {
public:
    StatusRowWrite() {
        status_row_writer.store(::gettid());
        allowed_ = !status_line_retired.load();
        if (!allowed_) status_row_writer.store(0);
    }
    ~StatusRowWrite() { status_row_writer.store(0); }
    StatusRowWrite(const StatusRowWrite&) = delete;
    StatusRowWrite& operator=(const StatusRowWrite&) = delete;

    explicit operator bool() const { return allowed_; }

private:
    bool allowed_ = false;
};

void writeAll(std::string_view text) { (void)writeToDescriptor(STDERR_FILENO, std::as_bytes(std::span(text)), WaitPolicy::wait); }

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
        const StatusRowWrite row;
        if (!row) return;
        // Before the line, so that the signal path erases it all even if it cut the write short.
        status_columns_on_screen.store(columnCount(line), std::memory_order_relaxed);
        writeAll(line);
        status_ = line;
        shown_ = true;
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
        const StatusRowWrite row;
        if (!row) return;  // the signal path has erased it
        const std::size_t columns = columnCount(status_);
        if (columns != 0) writeAll("\r" + std::string(columns, ' ') + "\r");
        status_columns_on_screen.store(0, std::memory_order_relaxed);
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
    status_line_retired.store(true);
    // A write on the row that another thread has begun is let end: it takes no lock and waits
    // for nothing but the terminal. The interrupted thread's own is cut short where it stands.
    const pid_t self = ::gettid();
    while (true) {
        const pid_t writer = status_row_writer.load();
        if (writer == 0 || writer == self) break;
        (void)::sched_yield();
    }
    std::size_t columns = status_columns_on_screen.exchange(0, std::memory_order_relaxed);
    if (columns == 0) return;
    // One write(2) each, whatever it takes: no short write is retried here.
    static constexpr std::string_view blanks = "                                                                ";
    (void)!::write(STDERR_FILENO, "\r", 1);
    for (; columns != 0; columns -= std::min(columns, blanks.size())) {
        (void)!::write(STDERR_FILENO, blanks.data(), std::min(columns, blanks.size()));
    }
    (void)!::write(STDERR_FILENO, "\r", 1);
}

}  // namespace halvo_platform
