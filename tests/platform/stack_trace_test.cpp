// File names of trace lines as the debug information's reader hands them over.
#include <array>
#include <gtest/gtest.h>
#include <string_view>

#include "platform/diagnostics/stack_trace.hpp"

namespace {

TEST(LineTableFileName, AnAbsoluteNameJoinedToItsDirectoryIsUsedAsItIs) {
    struct Row {
        std::string_view joined;
        std::string_view name;
    };
    const std::array rows{
        Row{"/out/tests/fixture//src/halvo/tests/fixture/harness_fixture.cpp",
            "/src/halvo/tests/fixture/harness_fixture.cpp"},
        Row{"/src/halvo/src/platform/harness_run_case.hpp", "/src/halvo/src/platform/harness_run_case.hpp"},
        Row{"relative/name.cpp", "relative/name.cpp"},
        Row{"//src/x.cpp", "/src/x.cpp"},     // the root, or no directory, and a relative name
        Row{"///src/x.cpp", "/src/x.cpp"},    // the root and an absolute name
        Row{"/out//src//x.cpp", "/src//x.cpp"},  // the name's own "//" stays
    };
    for (const Row& row : rows) EXPECT_EQ(halvo_platform::lineTableFileName(row.joined), row.name) << row.joined;
}

}  // namespace
