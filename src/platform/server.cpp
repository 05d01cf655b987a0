#include "platform/server.hpp"

#include "platform/output.hpp"

namespace halvo_platform {

int serve(std::span<const CheckCase* const>) {
    writeStderr("server mode is not available in this build\n");
    return 1;
}

}  // namespace halvo_platform
