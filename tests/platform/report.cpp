/*
 * Splits a child's standard error into an outline of lines and a list of stack traces, for tests
 * to compare against expected text. A line shaped like "file:line: 0xaddress in function (binary)"
 * is a frame: a run of consecutive frames becomes one trace, shown in the outline as a single
 * "<trace>" marker. If the line after a frame is exactly that line's text read from the named
 * file, it is taken as the frame's source. Every other line goes to the outline with each
 * hexadecimal address replaced by 0xADDR.
 */
#include "report.hpp"

#include <fstream>
#include <regex>
#include <sstream>

namespace halvo_test {
namespace {

std::string lineOfFile(const std::string& file, const std::string& line) {
    std::ifstream in(file);
    if (!in || line == "?") return {};
    const int wanted = std::stoi(line);
    std::string text;
    for (int i = 0; i < wanted && std::getline(in, text); ++i) {
    }
    return in ? text : std::string();
}

}  // namespace

Report parseReport(const std::string& err) {
    // Captures are file, line number or "?", address, function and binary. The frame below takes
    // them in a different order, with the address last.
    static const std::regex frame_line(R"(^(.+):(\d+|\?): (0x[0-9a-f]+) in (.+) \((.+)\)$)");
    static const std::regex address(R"(0x[0-9a-f]+)");
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    Report report;
    bool in_trace = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], m, frame_line)) {
            if (!in_trace) {
                report.outline.push_back("<trace>");
                report.traces.emplace_back();
                in_trace = true;
            }
            TraceFrame frame{m[1], m[2], m[4], m[5], {}, m[3]};
            const std::string source = lineOfFile(frame.file, frame.line);
            // The next line is consumed only when it equals the file's text exactly. A following
            // line that differs stays in the outline and ends the trace.
            if (!source.empty() && i + 1 < lines.size() && lines[i + 1] == source) {
                frame.source = source;
                ++i;
            }
            report.traces.back().push_back(frame);
            continue;
        }
        // Any non-frame line closes the current trace, so the next frame starts a new trace and a
        // new "<trace>" marker.
        in_trace = false;
        report.outline.push_back(std::regex_replace(lines[i], address, "0xADDR"));
    }
    return report;
}

}  // namespace halvo_test
