// Reads the harness's standard error back into its outline and its stack traces.
#pragma once

#include <string>
#include <vector>

namespace halvo_test {

struct TraceFrame {
    std::string file;
    std::string line;
    std::string function;
    std::string binary;
    std::string source;  // the source line printed under the frame, if any
    std::string address;  // frames of calls expanded inline share their caller's address
};

struct Report {
    // The lines that are not part of a trace, addresses replaced by "0xADDR"; each trace
    // appears as one line "<trace>".
    std::vector<std::string> outline;
    std::vector<std::vector<TraceFrame>> traces;
};

Report parseReport(const std::string& err);

}  // namespace halvo_test
