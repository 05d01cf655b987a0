// Geodesic flow on the 3-sphere: great circles, tangent-space maps, the phase-space state and
// its Runge–Kutta integration.
#pragma once

#include "halvo_geodesic/geodesic_state.hpp"
#include "halvo_geodesic/great_circle.hpp"
#include "halvo_geodesic/rk4.hpp"
#include "halvo_geodesic/tangent_maps.hpp"
#include "halvo_geodesic/zero_bound.hpp"
