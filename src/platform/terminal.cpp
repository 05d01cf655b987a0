#include "platform/terminal.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

#include "platform/byte_io.hpp"
#include "platform/output.hpp"

namespace halvo_platform {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

bool setAndNotEmpty(const char* value) { return value != nullptr && *value != '\0'; }

std::string_view colourCode(Outcome outcome) {
    switch (outcome) {
        case Outcome::pass: return "\x1b[32m";
        case Outcome::skip: return "\x1b[33m";
        case Outcome::fail: return "\x1b[31m";
    }
    return "";
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0u) == 0x80u; }

std::size_t columnCount(std::string_view text) {
    std::size_t columns = 0;
    for (const char c : text) {
        if (!isContinuationByte(c)) ++columns;
    }
    return columns;
}

// Columns of the progress line now on the screen, 0 when none is. Changed only by the
// before-write hook, which runs under the output lock.
std::atomic<std::size_t> shown_columns{0};

// Set by the thread that draws the progress line for the length of its own write, so that
// the hook knows that this write puts the line on the screen rather than other output.
thread_local std::size_t drawing_columns = 0;

// Erasing overwrites the line with spaces rather than with an erase-line escape: it works on
// any terminal that returns the carriage, and leaves output under NO_COLOR free of escapes.
void eraseProgressLine() {
    const std::size_t columns = shown_columns.load();
    if (columns != 0) {
        const std::string blank = "\r" + std::string(columns, ' ') + "\r";
        (void)writeFully(STDERR_FILENO, std::as_bytes(std::span(blank)));
    }
    shown_columns.store(drawing_columns);
}

std::size_t terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace

TerminalSettings terminalSettings(bool stderr_is_tty, const char* term, const char* no_color,
                                  const char* clicolor_force) {
    TerminalSettings settings;
    settings.is_tty = stderr_is_tty;
    settings.escapes = stderr_is_tty && setAndNotEmpty(term) && std::string_view(term) != "dumb";
    const bool forced = setAndNotEmpty(clicolor_force) && std::string_view(clicolor_force) != "0";
    settings.colour = !setAndNotEmpty(no_color) && (settings.escapes || forced);
    return settings;
}

TerminalSettings detectTerminal() {
    return terminalSettings(::isatty(STDERR_FILENO) == 1, std::getenv("TERM"), std::getenv("NO_COLOR"),
                            std::getenv("CLICOLOR_FORCE"));
}

std::string paint(std::string_view text, Outcome outcome, bool colour) {
    if (!colour) return std::string(text);
    std::string painted(colourCode(outcome));
    painted += text;
    painted += "\x1b[0m";
    return painted;
}

std::string_view fitToColumns(std::string_view text, std::size_t columns) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i])) continue;
        if (seen == columns) return text.substr(0, i);
        ++seen;
    }
    return text;
}

Progress::Progress(const TerminalSettings& settings)
    : channel_(ProgressChannel::fromEnvironment()), display_(settings.escapes) {
    if (display_) setBeforeWriteHook(eraseProgressLine);
}

Progress::~Progress() {
    stop();
    if (display_) setBeforeWriteHook(nullptr);
}

void Progress::start(std::size_t position, std::size_t count, std::string_view name) {
    channel_.caseStarted(position, count, name);
    if (!display_) return;
    stop();
    const std::string line = "[" + std::to_string(position) + "/" + std::to_string(count) + "] " + std::string(name);
    // One column short of the width: a line that fills the last column wraps on some terminals.
    const std::size_t width = terminalColumns();
    const std::lock_guard lock(mutex_);
    line_ = std::string(width > 1 ? fitToColumns(line, width - 1) : std::string_view(line));
    running_ = true;
    draw();
    try {
        redraw_ = std::thread([this] { redrawWhileRunning(); });
    } catch (const std::system_error&) {
        // No thread to be had: the line is still shown, only not redrawn after other output.
    }
}

void Progress::stop() {
    if (!display_) return;
    {
        const std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    wake_.notify_all();
    if (redraw_.joinable()) redraw_.join();
    writeStderr("");  // the hook erases the line
}

void Progress::draw() {
    drawing_columns = columnCount(line_);
    writeStderr(line_);
    drawing_columns = 0;
}

void Progress::redrawWhileRunning() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kRedrawInterval, [this] { return !running_; })) {
        if (shown_columns.load() == 0) draw();
    }
}

}  // namespace halvo_platform
