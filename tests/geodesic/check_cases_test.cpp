#include <gtest/gtest.h>

#include "halvo_geodesic/check_cases.hpp"
#include "platform/harness/case_runner.hpp"

namespace halvo_geodesic {
namespace {

// Each case as the harness runs it: with its own leak-checking allocator, the integration
// case's arena included.
TEST(GeodesicCheckCases, EachPassesWithoutLeaking) {
    for (const halvo_platform::CheckCase* check : checkCases()) {
        SCOPED_TRACE(std::string(check->name));
        const halvo_platform::CaseOutcome outcome = halvo_platform::runCase(*check, [](const auto&) {});
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_FALSE(outcome.leaked);
        EXPECT_EQ(outcome.errors_logged, 0u);
    }
}

}  // namespace
}  // namespace halvo_geodesic
