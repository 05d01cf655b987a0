#include "halvo_geodesic/check_cases.hpp"

#include <array>

namespace halvo_geodesic {

// Cases are defined beside the code they check; this table fixes their run order.

halvo_platform::CaseTable checkCases() {
    static constexpr std::array<const halvo_platform::CheckCase*, 0> cases{};
    return cases;
}

}  // namespace halvo_geodesic
