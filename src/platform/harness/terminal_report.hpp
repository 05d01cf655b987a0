// Terminal mode: every case in order, reported on standard error with the summary after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/output/terminal.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {

struct RunSummary {
    std::size_t passed = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
    std::size_t leaked = 0;
    std::uint64_t errors_logged = 0;
    int exitStatus() const { return failed == 0 && leaked == 0 && errors_logged == 0 ? 0 : 1; }
};

// Runs every case in order and prints the per-case lines and the summary: every case when
// standard error is not a terminal, else only the skipped and failed ones.
RunSummary runAll(std::span<const CheckCase* const> cases, const TerminalSettings& terminal);

}  // namespace halvo_platform
