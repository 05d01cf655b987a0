// The assertions: when they pass, what they print, and what they return.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "captured_stderr.hpp"
#include "platform/harness/error_trace.hpp"
#include "platform/platform.hpp"

namespace {

using halvo_platform::Error;
using halvo_test::CapturedStderr;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// message is the exact text expected on standard error; an empty one means a passing row prints
// nothing.
struct ApproxRow {
    double expected, actual, tolerance;
    bool passes;
    const char* message;  // printed on failure
};

TEST(ApproxEqAbs, PassesWhenEqualOrWithinToleranceFailsOnNaN) {
    // Equal infinities pass even though ∞ − ∞ is NaN, and a difference equal to the tolerance
    // passes. Any NaN fails even under a tolerance of 1e300. Values print in their shortest
    // round-trip form, such as 0.30000000000000004 and 1e+300.
    const ApproxRow rows[] = {
        {1.0, 1.0, 0.0, true, ""},
        {kInf, kInf, 0.0, true, ""},
        {0.0, -0.0, 0.0, true, ""},
        {0.5, 0.75, 0.25, true, ""},  // the difference is exactly the tolerance
        {0.5, 0.25, 1e-10, false, "actual 0.25, not within absolute tolerance 1e-10 of expected 0.5\n"},
        {1.0, kNaN, 1e300, false, "actual nan, not within absolute tolerance 1e+300 of expected 1\n"},
        {kNaN, kNaN, 1.0, false, "actual nan, not within absolute tolerance 1 of expected nan\n"},
        {kInf, 1.0, 1e300, false, "actual 1, not within absolute tolerance 1e+300 of expected inf\n"},
        {kInf, 1.0, kInf, true, ""},  // inf - 1 is within an infinite tolerance
        {0.1, 0.30000000000000004, 0.1, false,
         "actual 0.30000000000000004, not within absolute tolerance 0.1 of expected 0.1\n"},
    };
    for (const ApproxRow& row : rows) {
        // A fresh capture for each row keeps one row's output out of the next row's check.
        CapturedStderr err;
        const auto status = halvo_platform::expectApproxEqAbs(row.expected, row.actual, row.tolerance);
        const std::string printed = err.read();
        EXPECT_EQ(status.has_value(), row.passes) << row.expected << " vs " << row.actual;
        if (!row.passes) {
            EXPECT_EQ(status.error(), Error::TestExpectedApproxEqAbs);
        }
        EXPECT_EQ(printed, row.message);
    }
}

TEST(ApproxEqAbs, SinglePrecisionPrintsShortestFloat) {
    CapturedStderr err;
    // The float overload prints 0.2f as 0.2 and 1e-5f as 1e-05, not with the extra digits of their
    // double widening.
    const auto status = halvo_platform::expectApproxEqAbs(0.1f, 0.2f, 1e-5f);
    EXPECT_EQ(err.read(), "actual 0.2, not within absolute tolerance 1e-05 of expected 0.1\n");
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error(), Error::TestExpectedApproxEqAbs);
    EXPECT_TRUE(halvo_platform::expectApproxEqAbs(1.0f, 1.0f + 1e-6f, 1e-5f).has_value());
}

TEST(ExpectTrue, ReturnsUnexpectedResultAndPrintsNothing) {
    CapturedStderr err;
    EXPECT_TRUE(halvo_platform::expectTrue(true).has_value());
    // expectTrue fails silently with its own error code, unlike the approximate comparison.
    const auto status = halvo_platform::expectTrue(false);
    EXPECT_EQ(err.read(), "");
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error(), Error::TestUnexpectedResult);
}

// fail makes the error at depth 0, and each HALVO_TRY level passes it one step up, so depth n
// gives n + 1 trace entries.
halvo_platform::Status failAtDepth(int depth) {
    if (depth == 0) return halvo_platform::fail(Error::TestUnexpectedResult);
    HALVO_TRY(failAtDepth(depth - 1));
    return {};
}

TEST(ErrorReturnTrace, RecordsEachPassUpToAtMost32) {
    halvo_platform::clearErrorTrace();
    ASSERT_FALSE(failAtDepth(3).has_value());
    EXPECT_EQ(halvo_platform::errorTrace().count, 4u);  // where it was made, then three passes

    halvo_platform::clearErrorTrace();
    // Depth 40 would give 41 entries; the trace keeps 32.
    ASSERT_FALSE(failAtDepth(40).has_value());
    EXPECT_EQ(halvo_platform::errorTrace().count, 32u);
}

TEST(ErrorReturnTrace, AHandledErrorLeavesNothingBehindForTheNext) {
    halvo_platform::clearErrorTrace();
    (void)failAtDepth(40);  // handled, not passed up
    // No clearErrorTrace runs between the two calls, yet the count is 4, not 32, so the handled
    // error's entries do not carry into the next failure.
    ASSERT_FALSE(failAtDepth(3).has_value());
    EXPECT_EQ(halvo_platform::errorTrace().count, 4u);
}

TEST(ErrorReturnTrace, FunctionNamesLoseTheirReturnTypeAndTemplateArguments) {
    struct Row {
        std::string_view signature;
        std::string_view name;
    };
    // Return types and a trailing bracketed template list are dropped. Parameter lists, const,
    // operator< and anonymous-namespace or lambda parts stay, and a bare name passes through
    // unchanged.
    const Row rows[] = {
        {"halvo_platform::Status fixture::fails_body()", "fixture::fails_body()"},
        {"int main()", "main()"},
        {"main", "main"},
        {"a::St a::{anonymous}::f(T) [with T = double; a::St = std::expected<void, int>]", "a::{anonymous}::f(T)"},
        {"St a::(anonymous namespace)::f(T) [T = double]", "a::(anonymous namespace)::f(T)"},
        {"std::pair<int, long> ns::g(std::pair<int, int>) const", "ns::g(std::pair<int, int>) const"},
        {"bool a::S::operator<(const a::S&) const", "a::S::operator<(const a::S&) const"},
        {"auto a::g()::(anonymous class)::operator()() const", "a::g()::(anonymous class)::operator()() const"},
        {"a::g()::<lambda()>", "a::g()::<lambda()>"},
    };
    for (const Row& row : rows) EXPECT_EQ(halvo_platform::bareFunctionName(row.signature), row.name) << row.signature;
}

}  // namespace
