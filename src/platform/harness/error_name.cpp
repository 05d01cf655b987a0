/*
 * Maps each Error value to the spelling of its enumerator, for reports that name an error.
 */
#include "platform/platform.hpp"

namespace halvo_platform {

std::string_view errorName(Error e) {
    switch (e) {
        case Error::OutOfMemory: return "OutOfMemory";
        case Error::TestExpectedApproxEqAbs: return "TestExpectedApproxEqAbs";
        case Error::TestUnexpectedResult: return "TestUnexpectedResult";
        case Error::SkipTest: return "SkipTest";
    }
    // Reached only for a value outside the listed enumerators.
    return "UnknownError";
}

}  // namespace halvo_platform
