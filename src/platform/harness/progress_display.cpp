#include "platform/harness/progress_display.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

#include "platform/diagnostics/program_thread.hpp"
#include "platform/harness/case_line.hpp"
#include "platform/output/stderr_writer.hpp"
#include "platform/output/text_columns.hpp"

namespace halvo_platform {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::size_t terminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace

// Shows `line` at once, then every interval again if other output erased it, until destroyed.
class ProgressDisplay::Redraw {
public:
    explicit Redraw(std::string line) : line_(std::move(line)) {
        showStatusLine(line_);
        // No thread to be had: the line is still shown, only not redrawn after other output.
        (void)thread_.start([this] { run(); });
    }

    ~Redraw() {
        {
            const std::lock_guard lock(mutex_);
            running_ = false;
        }
        wake_.notify_all();
        thread_.join();
    }

    Redraw(const Redraw&) = delete;
    Redraw& operator=(const Redraw&) = delete;

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kRedrawInterval, [this] { return !running_; })) showStatusLine(line_);
    }

    const std::string line_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = true;
    ProgramThread thread_;
};

ProgressDisplay::ProgressDisplay(const TerminalSettings& settings) : enabled_(settings.escapes) {}

ProgressDisplay::~ProgressDisplay() { stop(); }

void ProgressDisplay::start(std::size_t position, std::size_t count, std::string_view name) {
    if (!enabled_) return;
    stop();
    const std::string line = progressLine(position, count, name);
    // One column short of the width: a line that fills the last column wraps on some terminals.
    const std::size_t width = terminalColumns();
    redraw_ = std::make_unique<Redraw>(std::string(width > 1 ? fitToColumns(line, width - 1) : std::string_view(line)));
}

void ProgressDisplay::stop() {
    if (!redraw_) return;
    redraw_.reset();
    clearStatusLine();
}

}  // namespace halvo_platform
