/*
 * Backs the leak-checking allocator with one anonymous mapping per allocation and a list of the
 * live ones, each with the stack of its caller. Deallocation unmaps and removes the matching
 * entry, and releaseLeaks logs and unmaps whatever remains. ScopedTestAllocator swaps the
 * process-wide pointer that testAllocator() hands out.
 */
#include "platform/harness/leak_checking_resource.hpp"

#include <algorithm>
#include <new>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/diagnostics/stack_trace.hpp"
#include "platform/output/format.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {
namespace {

std::size_t pageSize() {
    // Queried once, on first use, and then cached for the process.
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The running case's allocator; outside a case, the ordinary heap.
std::pmr::memory_resource* current_allocator = std::pmr::new_delete_resource();

}  // namespace

std::pmr::memory_resource& testAllocator() { return *current_allocator; }

// Keeps the allocator it replaces, so scopes destroyed in reverse order restore each other in
// turn.
ScopedTestAllocator::ScopedTestAllocator(LeakCheckingResource& resource) : previous_(current_allocator) {
    current_allocator = &resource;
}

ScopedTestAllocator::~ScopedTestAllocator() { current_allocator = previous_; }

LeakCheckingResource::~LeakCheckingResource() {
    for (const Allocation& a : live_) ::munmap(a.address, a.mapped_bytes);
}

void* LeakCheckingResource::do_allocate(std::size_t bytes, std::size_t alignment) {
    // Mappings are page aligned; a stricter alignment is not needed by any caller here.
    if (alignment > pageSize()) throw std::bad_alloc();
    const std::size_t page = pageSize();
    const std::size_t wanted = std::max<std::size_t>(bytes, 1);
    // Keeps the rounding below from wrapping past SIZE_MAX.
    if (wanted > SIZE_MAX - page) throw std::bad_alloc();
    // Rounds up to whole pages: with 4096-byte pages, 5000 bytes map 8192, and a zero-byte request
    // maps one page because wanted is at least 1.
    const std::size_t mapped = (wanted + page - 1) / page * page;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    Allocation record{p, mapped, {}, 0};
    // depth records how many of the stack's slots captureStack filled, and releaseLeaks formats
    // only that many.
    record.depth = captureStack(record.stack, 1);
    try {
        live_.push_back(record);
    } catch (...) {
        // Unrecorded, the mapping could never be released.
        ::munmap(p, mapped);
        throw;
    }
    return p;
}

void LeakCheckingResource::do_deallocate(void* p, std::size_t, std::size_t) {
    // Linear search by address; a pointer that is not found panics instead of unmapping memory
    // this resource never mapped.
    const auto it = std::find_if(live_.begin(), live_.end(), [p](const Allocation& a) { return a.address == p; });
    if (it == live_.end()) panic("invalid free: memory address 0x" + formatHex(reinterpret_cast<std::uintptr_t>(p)) + " was not allocated here");
    ::munmap(it->address, it->mapped_bytes);
    live_.erase(it);
}

bool LeakCheckingResource::do_is_equal(const std::pmr::memory_resource& other) const noexcept {
    // Equal only to itself, so memory can be freed only through the resource that mapped it.
    return this == &other;
}

std::size_t LeakCheckingResource::releaseLeaks() {
    const std::size_t leaks = live_.size();
    for (const Allocation& a : live_) {
        std::string trace = formatStackTrace(std::span(a.stack.data(), a.depth));
        if (!trace.empty() && trace.back() == '\n') trace.pop_back();  // the log line ends it
        log(LogLevel::err, "gpa",
            "memory address 0x" + formatHex(reinterpret_cast<std::uintptr_t>(a.address)) + " leaked: \n" + trace);
        ::munmap(a.address, a.mapped_bytes);
    }
    // Emptied so the destructor does not unmap the same mappings a second time.
    live_.clear();
    return leaks;
}

}  // namespace halvo_platform
