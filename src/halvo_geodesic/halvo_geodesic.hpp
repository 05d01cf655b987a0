// Geodesic flow on the 3-sphere.
#pragma once

#include "halvo_kernel/halvo_kernel.hpp"
