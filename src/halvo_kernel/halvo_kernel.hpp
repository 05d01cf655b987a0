// Projective kernel: homogeneous vectors on S³, projective transforms and their operators.
#pragma once
