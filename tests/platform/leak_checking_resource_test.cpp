// The leak-checking resource when its own bookkeeping cannot get memory. A program of its own:
// it replaces the global operator new to refuse allocations on demand.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/harness/leak_checking_resource.hpp"

namespace {

std::atomic<bool> refuse_allocations{false};

// VmSize of this process in kB, read without allocating.
long mappedKilobytes() {
    char buffer[4096] = {};
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return -1;
    const char* line = std::strstr(buffer, "\nVmSize:");
    return line == nullptr ? -1 : std::strtol(line + 8, nullptr, 10);
}

}  // namespace

void* operator new(std::size_t size) {
    if (refuse_allocations.load()) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(LeakCheckingResource, AnAllocationItCannotRecordReleasesItsMapping) {
    halvo_platform::LeakCheckingResource resource;
    // The first allocation sets up the stack walker; freeing it leaves the record list with
    // room for exactly one.
    resource.deallocate(resource.allocate(16), 16);
    void* held = resource.allocate(16);  // the list is full: the next record needs the heap

    // Large, so that the mapping stands out from what the runtime itself may map meanwhile.
    constexpr std::size_t kBytes = std::size_t{64} << 20;
    const long before = mappedKilobytes();
    bool threw = false;
    refuse_allocations = true;
    try {
        (void)resource.allocate(kBytes);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    refuse_allocations = false;
    const long after = mappedKilobytes();

    EXPECT_TRUE(threw);
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, static_cast<long>(kBytes / 1024 / 2));
    resource.deallocate(held, 16);
}

}  // namespace
