// Projective kernel: homogeneous vectors on S³, projective transforms and their operators.
#pragma once

#include "halvo_kernel/affine_card.hpp"
#include "halvo_kernel/builders.hpp"
#include "halvo_kernel/from_homogeneous.hpp"
#include "halvo_kernel/fubini_study.hpp"
#include "halvo_kernel/homvec4.hpp"
#include "halvo_kernel/inv_sqrt.hpp"
#include "halvo_kernel/operators.hpp"
#include "halvo_kernel/pgl4.hpp"
#include "halvo_kernel/simd_vec4.hpp"
