#include "platform/output.hpp"

#include <mutex>
#include <new>
#include <span>
#include <string>
#include <unistd.h>

#include "platform/byte_io.hpp"
#include "platform/text_columns.hpp"

namespace halvo_platform {
namespace {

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

}  // namespace halvo_platform
