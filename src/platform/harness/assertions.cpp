/*
 * Check helpers for cases. Each returns an empty Status on success, or prints its reason where it
 * has one and returns fail, which records its call site in the error return trace.
 */
#include <cmath>
#include <string>

#include "platform/output/format.hpp"
#include "platform/output/stderr_writer.hpp"
#include "platform/platform.hpp"

namespace halvo_platform {
namespace {

template <typename T>
Status approxEqAbs(T expected, T actual, T tolerance) {
    // Exact equality comes first so equal infinities pass, since their difference would be NaN.
    if (expected == actual) return {};
    // A NaN never passes. With expected 1.0, actual 1.05 and tolerance 0.1, the gap 0.05 is within
    // tolerance.
    if (!std::isnan(expected) && !std::isnan(actual) && std::fabs(expected - actual) <= tolerance) {
        return {};
    }
    writeStderr("actual " + formatShortest(actual) + ", not within absolute tolerance " +
                formatShortest(tolerance) + " of expected " + formatShortest(expected) + "\n");
    return fail(Error::TestExpectedApproxEqAbs);
}

}  // namespace

Status expectApproxEqAbs(double expected, double actual, double tolerance) {
    return approxEqAbs(expected, actual, tolerance);
}

Status expectApproxEqAbs(float expected, float actual, float tolerance) {
    return approxEqAbs(expected, actual, tolerance);
}

Status expectTrue(bool ok) {
    if (!ok) return fail(Error::TestUnexpectedResult);
    return {};
}

}  // namespace halvo_platform
