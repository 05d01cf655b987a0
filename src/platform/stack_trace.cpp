#include "platform/stack_trace.hpp"

#include <array>
#include <backtrace.h>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <unwind.h>

#include "platform/format.hpp"

namespace halvo_platform {
namespace {

// skip counts the frames still to drop and count the addresses stored so far in out; count never
// exceeds out.size().
struct CaptureState {
    std::span<std::uintptr_t> out;
    std::size_t skip;
    std::size_t count;
};

_Unwind_Reason_Code captureFrame(_Unwind_Context* context, void* arg) {
    auto* state = static_cast<CaptureState*>(arg);
    const auto pc = static_cast<std::uintptr_t>(_Unwind_GetIP(context));
    // A zero instruction pointer ends the walk, and so does a full span below.
    if (pc == 0) return _URC_END_OF_STACK;
    if (state->skip > 0) {
        --state->skip;
        return _URC_NO_REASON;
    }
    if (state->count == state->out.size()) return _URC_END_OF_STACK;
    state->out[state->count++] = pc;
    return _URC_NO_REASON;
}

// Errors from libbacktrace are dropped; a failed lookup only leaves Frame::found false, so the
// caller prints a fallback line.
void ignoreError(void*, const char*, int) {}

// Created on first use only: a passing run never reads debug information.
backtrace_state* symbolState() {
    static backtrace_state* state = backtrace_create_state(nullptr, /*threaded=*/0, ignoreError, nullptr);
    return state;
}

std::string executablePath() {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "???";
    std::string_view path(buffer.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string demangle(const char* name) {
    if (name == nullptr) return "???";
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, which free releases; a name it rejects (status not
    // 0), such as a C function's, is returned as given.
    std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string sourceLine(const char* file, int line) {
    if (file == nullptr || line <= 0) return {};
    std::ifstream in(file);
    std::string text;
    // Reads up to line lines, so text ends as the line-th one; a file shorter than that fails the
    // stream and yields an empty string.
    for (int i = 0; i < line && std::getline(in, text); ++i) {
    }
    if (!in) return {};
    return text;
}

// Callback data for one address: the address to print, the output shared by all frames, the
// binary's name, and whether any callback has printed a line.
struct Frame {
    std::uintptr_t address;
    std::string* out;
    const std::string* binary;
    bool found = false;
};

// libbacktrace reports inlined frames first, then the function that holds them.
int onFrame(void* data, std::uintptr_t, const char* file, int line, const char* function) {
    auto* frame = static_cast<Frame*>(data);
    // An entry with neither file nor function has nothing to print; leaving found false lets the
    // syminfo fallback try.
    if (file == nullptr && function == nullptr) return 0;
    frame->found = true;
    std::string& out = *frame->out;
    out += file != nullptr ? file : "???";
    out += ':';
    out += line > 0 ? std::to_string(line) : std::string("?");
    out += ": 0x" + formatHex(frame->address) + " in " + demangle(function) + " (" + *frame->binary + ")\n";
    if (const std::string text = sourceLine(file, line); !text.empty()) out += text + "\n";
    return 0;
}

void onSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
    auto* frame = static_cast<Frame*>(data);
    if (symbol == nullptr) return;
    frame->found = true;
    *frame->out += "???:?: 0x" + formatHex(frame->address) + " in " + demangle(symbol) + " (" + *frame->binary + ")\n";
}

}  // namespace

std::size_t captureStack(std::span<std::uintptr_t> out, std::size_t skip) {
    CaptureState state{out, skip + 1, 0};  // +1: captureStack itself
    _Unwind_Backtrace(captureFrame, &state);
    return state.count;
}

std::string formatStackTrace(std::span<const std::uintptr_t> addresses, bool first_is_exact) {
    const std::string binary = executablePath();
    std::string out;
    backtrace_state* state = symbolState();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const std::uintptr_t address = addresses[i];
        // A return address points just past its call, so one byte back lands inside the call, e.g.
        // 0x401236 is looked up as 0x401235; an exact faulting pc is not adjusted, and zero is
        // not, so it cannot wrap.
        const std::uintptr_t lookup = (i == 0 && first_is_exact) || address == 0 ? address : address - 1;
        Frame frame{lookup, &out, &binary};
        if (state != nullptr) {
            backtrace_pcinfo(state, lookup, onFrame, ignoreError, &frame);
            // pcinfo may call onFrame several times for inlined frames; syminfo runs only when
            // none of them printed.
            if (!frame.found) backtrace_syminfo(state, lookup, onSymbol, ignoreError, &frame);
        }
        if (!frame.found) out += "???:?: 0x" + formatHex(lookup) + " in ??? (" + binary + ")\n";
    }
    return out;
}

std::string formatCurrentStack(std::size_t skip) {
    std::array<std::uintptr_t, 64> addresses{};
    // skip + 1 also drops this function's own frame; at most 64 frames are kept.
    const std::size_t n = captureStack(addresses, skip + 1);
    return formatStackTrace(std::span(addresses.data(), n));
}

}  // namespace halvo_platform
