#include "platform/harness/error_trace.hpp"

#include "platform/diagnostics/stack_trace.hpp"
#include "platform/diagnostics/text_sink.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {
namespace {

ErrorTrace current_trace;

void record(const std::source_location& where, std::uintptr_t address) {
    if (current_trace.count < current_trace.sites.size()) {
        current_trace.sites[current_trace.count] = {where, address};
        ++current_trace.count;
    }
}

}  // namespace

void noteErrorReturn(std::source_location where) {
    record(where, reinterpret_cast<std::uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0))));
}

std::unexpected<Error> fail(Error e, std::source_location where) {
    // A new error starts a new trace: whatever is recorded belongs to an earlier error that
    // was handled, not passed up, and must not take this one's room.
    clearErrorTrace();
    record(where, reinterpret_cast<std::uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0))));
    return std::unexpected(e);
}

void clearErrorTrace() { current_trace.count = 0; }

const ErrorTrace& errorTrace() { return current_trace; }

std::string formatErrorTrace(std::span<const ErrorSite> sites) {
    std::string out;
    StringSink sink(out);
    for (const ErrorSite& site : sites) {
        putFrame(sink, site.where.file_name(), static_cast<int>(site.where.line()), site.address,
                 bareFunctionName(site.where.function_name()));
    }
    return out;
}

std::string_view bareFunctionName(std::string_view signature) {
    // The template arguments GCC and clang append: " [with T = double]", " [T = double]".
    if (const auto bracket = signature.find(" ["); bracket != std::string_view::npos) {
        signature = signature.substr(0, bracket);
    }
    // The parameter list: from the last ')' back to the '(' that opens it.
    const auto close = signature.rfind(')');
    if (close == std::string_view::npos) return signature;
    std::size_t open = close;
    for (int depth = 0; open-- > 0;) {
        if (signature[open] == ')') ++depth;
        if (signature[open] == '(' && depth-- == 0) break;
    }
    if (open == std::string_view::npos) return signature;
    // The return type ends at the last space before the name outside brackets: template
    // arguments and "(anonymous namespace)" have spaces of their own. A '<' that opens nothing
    // belongs to an operator's name.
    int angles = 0;
    int parentheses = 0;
    for (std::size_t i = open; i-- > 0;) {
        const char c = signature[i];
        if (c == '>') ++angles;
        if (c == '<' && angles > 0) --angles;
        if (c == ')') ++parentheses;
        if (c == '(' && parentheses > 0) --parentheses;
        if (c == ' ' && angles == 0 && parentheses == 0) return signature.substr(i + 1);
    }
    return signature;
}

}  // namespace halvo_platform
