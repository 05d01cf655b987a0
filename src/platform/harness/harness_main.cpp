/*
 * Gathers the cases of every table into one list, in table order, and then lets the command line
 * choose between running them all in terminal mode and serving them to a parent process, returning
 * the exit status.
 */
#include "platform/harness/harness_main.hpp"

#include <string>
#include <vector>

#include "platform/diagnostics/startup.hpp"
#include "platform/harness/command_line.hpp"
#include "platform/harness/server.hpp"
#include "platform/harness/terminal_report.hpp"
#include "platform/output/stderr_writer.hpp"
#include "platform/output/terminal.hpp"

namespace halvo_platform {

int harnessMain(int argc, char** argv, std::span<const CaseTable> tables) {
    platformStartup();

    std::vector<const CheckCase*> cases;
    for (const CaseTable table : tables) cases.insert(cases.end(), table.begin(), table.end());

    const CommandLine command = parseCommandLine(argc, argv);
    switch (command.mode) {
        case CommandLine::Mode::terminal:
            return runAll(cases, detectTerminal()).exitStatus();
        case CommandLine::Mode::server:
            return serve(cases);
        case CommandLine::Mode::invalid:
            writeStderr(std::string(command.error) + "\n");
            return 1;
    }
    // Not reached for the three modes, but it keeps every path returning a status.
    return 1;
}

}  // namespace halvo_platform
