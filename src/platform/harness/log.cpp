/*
 * Writes log messages to standard error as lines of the form "[scope] (level): message", but only
 * when the level passes the threshold.
 */
#include <string>

#include "platform/harness/log.hpp"
#include "platform/output/stderr_writer.hpp"

namespace halvo_platform {
namespace {

// Messages whose level compares greater are not written; the default is warn.
LogLevel threshold = LogLevel::warn;
std::uint64_t error_count = 0;

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::err: return "err";
        case LogLevel::warn: return "warn";
        case LogLevel::info: return "info";
        case LogLevel::debug: return "debug";
    }
    return "?";
}

}  // namespace

void log(LogLevel level, std::string_view scope, std::string_view message) {
    // Counted before the threshold check, so an error that is not written still counts.
    if (level == LogLevel::err) ++error_count;
    if (level > threshold) return;
    std::string line = "[";
    line += scope;
    line += "] (";
    line += levelName(level);
    line += "): ";
    line += message;
    line += '\n';
    writeStderr(line);
}

void setLogThreshold(LogLevel level) { threshold = level; }

std::uint64_t loggedErrorCount() { return error_count; }

}  // namespace halvo_platform
