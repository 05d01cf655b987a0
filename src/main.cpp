// halvo_check: runs the geodesic module's check cases, then the kernel's.
#include <array>

#include "halvo_geodesic/check_cases.hpp"
#include "halvo_kernel/check_cases.hpp"
#include "platform/harness/harness_main.hpp"

int main(int argc, char** argv) {
    const std::array tables{halvo_geodesic::checkCases(), halvo_kernel::checkCases()};
    return halvo_platform::harnessMain(argc, argv, tables);
}
