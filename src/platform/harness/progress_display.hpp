// The progress display: on a terminal that takes escape sequences, the running case shown as
// the status line "[{position}/{count}] {name}" (stderr_writer.hpp), cut to the terminal's width.
//
// start() shows the line and starts a thread that puts it back whenever other output erased
// it while the case still runs; stop() joins that thread and erases the line, so no thread of
// the display outlives a case.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/output/terminal.hpp"

namespace halvo_platform {

class ProgressDisplay {
public:
    explicit ProgressDisplay(const TerminalSettings& settings);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void start(std::size_t position, std::size_t count, std::string_view name);
    void stop();

private:
    class Redraw;  // the thread of one case, with the state it shares

    bool enabled_ = false;
    std::unique_ptr<Redraw> redraw_;  // while a case runs
};

}  // namespace halvo_platform
