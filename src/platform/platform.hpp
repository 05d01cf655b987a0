// The platform layer as the modules see it: error values, check-case registration, the
// assertions, the allocator of the running case, logging and panics.
//
// Everything here is meant for the harness's main thread. None of it is async-signal-safe.
#pragma once

#include <cstdint>
#include <expected>
#include <memory_resource>
#include <source_location>
#include <span>
#include <string_view>

#include "platform/diagnostics/panic.hpp"  // panic

namespace halvo_platform {

// Every error either module or the harness can return. The names are what the harness prints.
enum class Error : std::uint8_t {
    OutOfMemory,
    TestExpectedApproxEqAbs,
    TestUnexpectedResult,
    SkipTest,  // a case that returns it is counted as skipped, not failed
};

std::string_view errorName(Error e);

using Status = std::expected<void, Error>;

// A check case: no arguments, success or the error of its first failing assertion.
using CheckFn = Status (*)();
struct CheckCase {
    std::string_view name;  // the registered name, module prefix included
    CheckFn run;
};
using CaseTable = std::span<const CheckCase* const>;

// Error return trace: each place that passes an error up records its own source position (at
// most 32 per case; the harness clears the trace before each case and prints it, innermost
// first, after a case that failed). The position comes from the call site itself, never from
// a return address, which identical error exits merged by the optimiser share.
[[gnu::noinline]] void noteErrorReturn(std::source_location where = std::source_location::current());

// Wraps an error into an unexpected value and records where it was created. A new error
// starts a new trace: the entries of an earlier error, which was handled, are dropped.
[[gnu::noinline]] std::unexpected<Error> fail(Error e, std::source_location where = std::source_location::current());

// Approximate equality: passes when equal, fails when either is NaN, else when
// |expected - actual| <= tolerance. On failure prints
// "actual {actual}, not within absolute tolerance {tolerance} of expected {expected}".
Status expectApproxEqAbs(double expected, double actual, double tolerance);
Status expectApproxEqAbs(float expected, float actual, float tolerance);

// Truth: TestUnexpectedResult when ok is false; prints nothing.
Status expectTrue(bool ok);

// The leak-checking allocator the harness installed for the running case.
std::pmr::memory_resource& testAllocator();

enum class LogLevel : std::uint8_t { err, warn, info, debug };

// Prints "[scope] (level): message" on standard error when level is at or above the
// threshold (warn during a case), and counts every error-level message.
void log(LogLevel level, std::string_view scope, std::string_view message);

}  // namespace halvo_platform

// Passes an error of `expr` (a Status or any std::expected) up to the caller, recording the
// place in the error return trace. An lvalue is looked at in place, never copied.
#define HALVO_TRY(expr)                                                 \
    do {                                                                \
        if (auto&& halvo_try_result_ = (expr); !halvo_try_result_) {    \
            ::halvo_platform::noteErrorReturn();                        \
            return std::unexpected(halvo_try_result_.error());          \
        }                                                               \
    } while (false)

// Defines a check case `id` under its registered name; the body follows as a function body
// returning Status. The module's case table lists `id` in run order.
#define HALVO_CHECK_CASE(id, registered_name)                               \
    static ::halvo_platform::Status id##_body();                            \
    extern const ::halvo_platform::CheckCase id{registered_name, &id##_body}; \
    static ::halvo_platform::Status id##_body()
