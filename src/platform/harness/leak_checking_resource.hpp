// The harness's leak-checking allocator: every live allocation is recorded with the stack of
// its caller, and at the end of a case each one still held is logged as a leak and freed.
// Memory comes straight from anonymous mappings. Single-threaded, like the harness.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace halvo_platform {

class LeakCheckingResource final : public std::pmr::memory_resource {
public:
    LeakCheckingResource() = default;
    LeakCheckingResource(const LeakCheckingResource&) = delete;
    LeakCheckingResource& operator=(const LeakCheckingResource&) = delete;
    ~LeakCheckingResource() override;

    // Logs "[gpa] (err): memory address 0x{x} leaked: " with the allocation's stack trace for
    // each allocation still held, frees them all, and returns how many there were.
    std::size_t releaseLeaks();

private:
    struct Allocation {
        void* address;
        std::size_t mapped_bytes;
        std::array<std::uintptr_t, 16> stack;
        std::size_t depth;
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override;

    std::vector<Allocation> live_;
};

// Installs `resource` as the running case's allocator, the one testAllocator() returns, for
// the lifetime of the object. Outside a case that is the ordinary heap.
class ScopedTestAllocator {
public:
    explicit ScopedTestAllocator(LeakCheckingResource& resource);
    ~ScopedTestAllocator();
    ScopedTestAllocator(const ScopedTestAllocator&) = delete;
    ScopedTestAllocator& operator=(const ScopedTestAllocator&) = delete;

private:
    std::pmr::memory_resource* previous_;
};

}  // namespace halvo_platform
