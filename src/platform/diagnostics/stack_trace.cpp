#include "platform/diagnostics/stack_trace.hpp"

#include <array>
#include <atomic>
#include <backtrace.h>
#include <cerrno>
#include <cstdlib>
#include <cxxabi.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <unwind.h>

#include "platform/diagnostics/own_descriptor.hpp"

// libstdc++'s demangler that hands out its text in pieces instead of allocating it: it works
// on the stack alone, which makes it usable in a signal handler. Returns 0 on success. Only
// the static library exports it (beside __cxa_demangle, which pulls it in); in a dynamically
// linked build it is null, and the fault path prints names as the debug information has them.
extern "C" [[gnu::weak]] int __gcclibcxx_demangle_callback(const char* mangled,
                                                           void (*callback)(const char*, std::size_t, void*),
                                                           void* opaque);

namespace halvo_platform {
namespace {

struct CaptureState {
    std::span<std::uintptr_t> out;
    std::size_t skip;
    std::size_t count;
};

_Unwind_Reason_Code captureFrame(_Unwind_Context* context, void* arg) {
    auto* state = static_cast<CaptureState*>(arg);
    const auto pc = static_cast<std::uintptr_t>(_Unwind_GetIP(context));
    if (pc == 0) return _URC_END_OF_STACK;
    if (state->skip > 0) {
        --state->skip;
        return _URC_NO_REASON;
    }
    if (state->count == state->out.size()) return _URC_END_OF_STACK;
    state->out[state->count++] = pc;
    return _URC_NO_REASON;
}

[[gnu::noinline]] std::size_t unwind(std::span<std::uintptr_t> out, std::size_t skip) {
    CaptureState state{out, skip, 0};
    _Unwind_Backtrace(captureFrame, &state);
    return state.count;
}

// Threads inside captureStack; the unwinder takes a lock of its own there.
std::atomic<int> unwinding{0};

// How deep this thread is in the unwinder's lookup of a frame's unwind table, which in the
// static executable takes the unwinder's lock: a throw goes through it as well as captureStack.
// A signal handler on a thread inside would wait for that lock for good.
constinit thread_local std::atomic<int> lookup_depth{0};
// Set for good once a thread inside the lookup has stopped for good in a signal handler.
constinit std::atomic<bool> lookup_held_for_good{false};

// True when a signal handler must not unwind (captureStackInSignalHandler says when).
bool unwinderBusy() { return unwinding.load() != 0 || lookup_depth.load() != 0 || lookup_held_for_good.load(); }

void ignoreError(void*, const char*, int) {}

// Created on first use only: a passing run never reads debug information.
backtrace_state* symbolState() {
    static backtrace_state* state = backtrace_create_state(nullptr, /*threaded=*/0, ignoreError, nullptr);
    return state;
}

// The fault path's own state, so that a fault inside ordinary symbolising finds no half-made
// structures; made at start-up, since nothing may be created lazily in a signal handler.
std::atomic<backtrace_state*> signal_state{nullptr};

// The executable's file name without its directory, in `buffer`.
std::string_view executableName(std::span<char> buffer) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return "???";
    const std::string_view path(buffer.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void putPiece(const char* text, std::size_t size, void* sink) { static_cast<TextSink*>(sink)->put({text, size}); }

void putDemangled(TextSink& sink, const char* name, bool in_signal_handler) {
    if (name == nullptr) {
        sink.put("???");
    } else if (!in_signal_handler) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
        sink.put(status == 0 && out ? out.get() : name);
    } else if (__gcclibcxx_demangle_callback == nullptr || __gcclibcxx_demangle_callback(name, putPiece, &sink) != 0) {
        sink.put(name);
    }
}

// Line `line` of `file` and a newline; nothing for an empty or missing line. Read with
// read(2) into a buffer on the stack, so that the fault path can use it too.
void putSourceLine(TextSink& sink, std::string_view file, int line) {
    std::array<char, 4096> path{};
    if (line <= 0 || file.empty() || file.size() >= path.size()) return;
    file.copy(path.data(), file.size());
    const int fd = openOwnDescriptor(path.data(), O_RDONLY);
    if (fd < 0) return;
    std::array<char, 4096> chunk{};
    int current = 1;
    bool printed = false;
    for (bool done = false; !done;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::string_view text(chunk.data(), static_cast<std::size_t>(n));
        while (!text.empty() && !done) {
            const auto newline = text.find('\n');
            const std::string_view piece = text.substr(0, newline);
            if (current == line && !piece.empty()) {
                sink.put(piece);
                printed = true;
            }
            if (newline == std::string_view::npos) break;
            text.remove_prefix(newline + 1);
            done = current == line;
            ++current;
        }
    }
    ::close(fd);
    if (printed) sink.put("\n");
}

void putFrameHead(TextSink& sink, std::string_view file, int line, std::uintptr_t address) {
    sink.put(file.empty() ? "???" : file);
    sink.put(":");
    if (line > 0) {
        sink.putDecimal(line);
    } else {
        sink.put("?");
    }
    sink.put(": 0x");
    sink.putHex(address);
    sink.put(" in ");
}

// One address being looked up in the debug information, and where its lines go.
struct SymbolLookup {
    std::uintptr_t address;
    TextSink* sink;
    std::string_view binary;
    bool in_signal_handler;
    bool found = false;
};

void putBinary(TextSink& sink, std::string_view binary) {
    sink.put(" (");
    sink.put(binary);
    sink.put(")\n");
}

// libbacktrace reports inlined frames first, then the function that holds them.
int onFrame(void* data, std::uintptr_t, const char* file, int line, const char* function) {
    auto* query = static_cast<SymbolLookup*>(data);
    if (file == nullptr && function == nullptr) return 0;
    query->found = true;
    const std::string_view name = file != nullptr ? lineTableFileName(file) : "";
    putFrameHead(*query->sink, name, line, query->address);
    putDemangled(*query->sink, function, query->in_signal_handler);
    putBinary(*query->sink, query->binary);
    putSourceLine(*query->sink, name, line);
    return 0;
}

void onSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
    auto* query = static_cast<SymbolLookup*>(data);
    if (symbol == nullptr) return;
    query->found = true;
    putFrameHead(*query->sink, "", 0, query->address);
    putDemangled(*query->sink, symbol, query->in_signal_handler);
    putBinary(*query->sink, query->binary);
}

void putStackTrace(TextSink& sink, backtrace_state* state, std::span<const std::uintptr_t> addresses,
                   bool first_is_exact, bool in_signal_handler) {
    std::array<char, 4096> name_buffer{};
    const std::string_view binary = executableName(name_buffer);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const std::uintptr_t address = addresses[i];
        const std::uintptr_t lookup = (i == 0 && first_is_exact) || address == 0 ? address : address - 1;
        SymbolLookup query{lookup, &sink, binary, in_signal_handler};
        if (state != nullptr) {
            backtrace_pcinfo(state, lookup, onFrame, ignoreError, &query);
            if (!query.found) backtrace_syminfo(state, lookup, onSymbol, ignoreError, &query);
        }
        if (!query.found) {
            putFrameHead(sink, "", 0, lookup);
            sink.put("???");
            putBinary(sink, binary);
        }
    }
}

}  // namespace

// The static link (-Wl,--wrap=_Unwind_Find_FDE) sends the unwinder's own calls of its lookup
// here, and the lookup's real name to __real__Unwind_Find_FDE. A dynamic link cannot reach the
// calls inside the shared unwinder, and nothing calls this there.
extern "C" const void* __real__Unwind_Find_FDE(void* pc, void* bases);
extern "C" const void* __wrap__Unwind_Find_FDE(void* pc, void* bases) {
    lookup_depth.fetch_add(1);
    const void* found = __real__Unwind_Find_FDE(pc, bases);
    lookup_depth.fetch_sub(1);
    return found;
}

std::string_view lineTableFileName(std::string_view joined) {
    const std::size_t doubled = joined.find("//");
    if (doubled == std::string_view::npos) return joined;
    const std::size_t name = joined.find_first_not_of('/', doubled);
    return name == std::string_view::npos ? joined : joined.substr(name - 1);
}

[[gnu::noinline]] std::size_t captureStack(std::span<std::uintptr_t> out, std::size_t skip) {
    unwinding.fetch_add(1);
    const std::size_t n = unwind(out, skip + 2);  // +2: captureStack and unwind themselves
    unwinding.fetch_sub(1);
    return n;
}

std::string formatStackTrace(std::span<const std::uintptr_t> addresses, bool first_is_exact) {
    std::string out;
    StringSink sink(out);
    putStackTrace(sink, symbolState(), addresses, first_is_exact, false);
    return out;
}

std::string formatCurrentStack(std::size_t skip) {
    std::array<std::uintptr_t, 64> addresses{};
    const std::size_t n = captureStack(addresses, skip + 1);
    return formatStackTrace(std::span(addresses.data(), n));
}

void putFrame(TextSink& sink, std::string_view file, int line, std::uintptr_t address, std::string_view function) {
    std::array<char, 4096> name_buffer{};
    putFrameHead(sink, file, line, address);
    sink.put(function.empty() ? "???" : function);
    putBinary(sink, executableName(name_buffer));
    putSourceLine(sink, file, line);
}

void prepareSignalSafeTrace() {
    std::array<std::uintptr_t, 4> warm_up{};
    (void)captureStack(warm_up);
    if (signal_state.load() == nullptr) {
        signal_state.store(backtrace_create_state(nullptr, /*threaded=*/0, ignoreError, nullptr));
    }
}

void noteThreadParkedForGood() {
    if (lookup_depth.load() != 0) lookup_held_for_good.store(true);
}

std::size_t captureStackInSignalHandler(std::span<std::uintptr_t> out) {
    if (unwinderBusy()) return 0;
    return unwind(out, 1);  // 1: unwind itself
}

void writeStackTraceInSignalHandler(int fd, std::span<const std::uintptr_t> addresses, bool first_is_exact) {
    DescriptorSink sink(fd);
    putStackTrace(sink, signal_state.load(), addresses, first_is_exact, true);
}

}  // namespace halvo_platform
