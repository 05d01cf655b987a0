// The module's check cases, in run order.
#pragma once

#include "platform/platform.hpp"

namespace halvo_geodesic {

halvo_platform::CaseTable checkCases();

}  // namespace halvo_geodesic
