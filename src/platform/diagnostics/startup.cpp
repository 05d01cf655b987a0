#include "platform/diagnostics/startup.hpp"

#include <algorithm>
#include <sys/resource.h>

#include "platform/diagnostics/fault_handler.hpp"
#include "platform/diagnostics/stack_trace.hpp"

namespace halvo_platform {
namespace {

constexpr rlim_t kWantedStack = 16u * 1024u * 1024u;

void raiseStackLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0) return;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kWantedStack) return;
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kWantedStack : std::min(kWantedStack, limit.rlim_max);
    if (wanted <= limit.rlim_cur) return;
    limit.rlim_cur = wanted;
    (void)::setrlimit(RLIMIT_STACK, &limit);
}

}  // namespace

void platformStartup() {
    raiseStackLimit();
    // Handlers first: on a tiny stack even the preparation can overflow, and must be reported.
    installSignalHandlers();
    prepareSignalSafeTrace();
}

}  // namespace halvo_platform
