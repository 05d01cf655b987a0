#!/usr/bin/python3
"""Reference values for the geodesic tests, worked out apart from the C++ code.

Each formula below is written in the grouping the operation states (see rounding.py).
Sine, cosine and arc cosine come from mpmath at 300 bits, rounded once to the nearest double:
the correctly rounded values, which the C library does not promise. The tests check that the
C library gives these same values before they use them.

Each table also says which wrong roundings its inputs tell apart (a contraction into a fused
multiply-add, a product with a reciprocal for a division, ...), so that a table that could not
catch such a fault shows here.

Run: /usr/bin/python3 tools/reference/geodesic_values.py (needs python3-mpmath).
"""

import math

import mpmath

from rounding import dec, fma, hexa, report

mpmath.mp.prec = 300


def cos(x):
    return float(mpmath.cos(mpmath.mpf(x)))


def sin(x):
    return float(mpmath.sin(mpmath.mpf(x)))


def acos(x):
    return float(mpmath.acos(mpmath.mpf(x)))


def dot(a, b):
    return (((a[0] * b[0]) + (a[1] * b[1])) + (a[2] * b[2])) + (a[3] * b[3])


def fused_dot(a, b):
    return fma(a[3], b[3], fma(a[2], b[2], fma(a[1], b[1], a[0] * b[0])))


def norm(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = norm(a)
    if n < 1e-15:
        return [0.0, 0.0, 0.0, 1.0]
    return [c / n for c in a]


def vec(a, lit=hexa):
    return "HomVec4::init(" + ", ".join(lit(c) for c in a) + ")"


def state(q, v, lit=hexa):
    return "GeodesicState::init({" + ", ".join(lit(c) for c in q) + "}, {" + ", ".join(lit(c) for c in v) + "})"


def great_circles():
    print("// geodesicExact: {t, cos t, sin t, expected}")
    curves = [
        ([1, 0, 0, 0], [0, 1, 0, 0], 0.7853981633974483),
        ([0.6, 0, 0, 0.8], [0, 0.6, 0.8, 0], 1.0471975511965979),
        ([0.5, 0.5, 0.5, 0.5], [0, 0, 0, -1], -2.5),
        ([0.1, -0.3, 0.7, 0.2], [0.8, 0, -0.6, 0], 1e6),
        ([3, 4, 5, 6], [1, 0, 0, 0], 0.1),
    ]
    stated, cos_fused, sin_fused = [], [], []
    for p, v, t in curves:
        ct, st = cos(t), sin(t)
        row = [(ct * p[i]) + (st * v[i]) for i in range(4)]
        stated += row
        cos_fused += [fma(ct, p[i], st * v[i]) for i in range(4)]
        sin_fused += [fma(st, v[i], ct * p[i]) for i in range(4)]
        print(f"{{{dec(t)}, {hexa(ct)}, {hexa(st)}, {vec(row)}}},")
    report(stated, {"cos t·p fused": cos_fused, "sin t·v fused": sin_fused})

    print("// geodesicScaled: {t, speed·t, its cosine and sine, expected}")
    p, v = [0.43, -0.31, 0.57, 0.61], [0.7, 0.2, -0.1, -0.3]
    speed = norm(v)
    inv_speed = 1.0 / speed
    stated, alternatives = [], {"divided by the speed": [], "sn·(v·inv_speed)": [], "cos·p fused": [],
                                "(sn·v)·inv_speed fused": []}
    for t in (1.1, 0.9, 2.0):
        angle = speed * t
        ct, sn = cos(angle), sin(angle)
        row = [(ct * p[i]) + ((sn * v[i]) * inv_speed) for i in range(4)]
        stated += row
        alternatives["divided by the speed"] += [(ct * p[i]) + ((sn * v[i]) / speed) for i in range(4)]
        alternatives["sn·(v·inv_speed)"] += [(ct * p[i]) + (sn * (v[i] * inv_speed)) for i in range(4)]
        alternatives["cos·p fused"] += [fma(ct, p[i], (sn * v[i]) * inv_speed) for i in range(4)]
        alternatives["(sn·v)·inv_speed fused"] += [fma(sn * v[i], inv_speed, ct * p[i]) for i in range(4)]
        print(f"{{{dec(t)}, {hexa(angle)}, {hexa(ct)}, {hexa(sn)}, {vec(row)}}},")
    report(stated, alternatives)

    print("// cos of the double nearest π/2; cos 1 and sin 1")
    print(hexa(cos(1.5707963267948966)), hexa(cos(1.0)), hexa(sin(1.0)))

    print("// geodesicScaled at the zero bound: speed, angle = speed·t, its cosine and sine, expected")
    p, v, t = [0.6, 0.0, 0.0, 0.8], [0.0, 1e-15, 0.0, 0.0], 1e15
    speed = norm(v)
    assert speed == 1e-15  # exactly the bound, which does not count as zero
    angle = speed * t
    ct, sn = cos(angle), sin(angle)
    inv_speed = 1.0 / speed
    stated = [(ct * p[i]) + ((sn * v[i]) * inv_speed) for i in range(4)]
    print(hexa(speed), hexa(angle), hexa(ct), hexa(sn), vec(stated))
    report(stated, {"the bound counted as zero (speed ≤ 1e-15 returns p)": p})


def tangent_maps():
    print("// orthogonalVelocity, y axis chosen")
    p = [0.43, -0.23, 0.57, 0.61]
    m = -p[1]
    u = [m * p[0], 1.0 - (p[1] * p[1]), m * p[2], m * p[3]]
    stated = normalize(u)
    print(vec(stated))
    report(stated, {
        "1 − p.y·p.y fused": normalize([m * p[0], fma(-p[1], p[1], 1.0), m * p[2], m * p[3]]),
        "times 1/|u|": [c * (1.0 / norm(u)) for c in u],
    })

    print("// parallelTransport: {w, t, cos t, sin t, expected}")
    p, v = [0.43, -0.31, 0.57, 0.61], [0.7, 0.2, -0.1, -0.3]
    stated, alternatives = [], {"a·p fused": [], "b·v fused": [], "w − wp·p fused": [], "perp − wv·v fused": []}
    for w, t in (([0.3, -0.7, 0.45, 0.2], 0.83), ([0.9, 0.1, -0.3, 0.55], 2.2)):
        ct, st = cos(t), sin(t)
        wp, wv = dot(w, p), dot(w, v)
        a = (wp * ct) - (wv * st)
        b = (wp * st) + (wv * ct)
        perp = [(w[i] - (wp * p[i])) - (wv * v[i]) for i in range(4)]
        row = [((a * p[i]) + (b * v[i])) + perp[i] for i in range(4)]
        stated += row
        alternatives["a·p fused"] += [fma(a, p[i], b * v[i]) + perp[i] for i in range(4)]
        alternatives["b·v fused"] += [fma(b, v[i], a * p[i]) + perp[i] for i in range(4)]
        alternatives["w − wp·p fused"] += [((a * p[i]) + (b * v[i])) + (fma(-wp, p[i], w[i]) - (wv * v[i]))
                                           for i in range(4)]
        alternatives["perp − wv·v fused"] += [((a * p[i]) + (b * v[i])) + fma(-wv, v[i], w[i] - (wp * p[i]))
                                              for i in range(4)]
        print(f"{{{vec(w, dec)}, {dec(t)}, {hexa(ct)}, {hexa(st)}, {vec(row)}}},")
    report(stated, alternatives)

    print("// logMap: d, cos d, sin d, expected")
    p, q = [0.43, -0.31, 0.57, 0.61], [0.7, 0.2, -0.1, 0.3]
    ratio = abs(dot(p, q)) / (norm(p) * norm(q))
    d = acos(min(ratio, 1.0))
    cos_d, sin_d = cos(d), sin(d)
    scale = d / sin_d
    stated = [scale * (q[i] - (cos_d * p[i])) for i in range(4)]
    print(hexa(d), hexa(cos_d), hexa(sin_d), vec(stated))
    report(stated, {"q − cos d·p fused": [scale * fma(-cos_d, p[i], q[i]) for i in range(4)]})

    print("// orthogonalVelocity, the true unit vectors u/|u| for u written in decimals")
    for u in (["-0.25", "-0.25", "-0.25", "0.75"], ["0.99", "0.01", "-0.07", "-0.07"],
              ["-0.05", "-0.05", "0.99", "-0.07"], ["-1", "-1", "-1", "0"]):
        exact = [mpmath.mpf(c) for c in u]
        length = mpmath.sqrt(sum(c * c for c in exact))
        print(vec([float(c / length) for c in exact], dec) + ",")

    print("// parallelTransport of p and of v along p = (½, ½, ½, ½), v = (√½, −√½, 0, 0), t = 0.9, true")
    t = mpmath.mpf(0.9)
    ct, st, r = mpmath.cos(t), mpmath.sin(t), mpmath.sqrt(mpmath.mpf(0.5))
    print(vec([float(x) for x in ((ct / 2) + (st * r), (ct / 2) - (st * r), ct / 2, ct / 2)], dec))
    print(vec([float(x) for x in ((-st / 2) + (ct * r), (-st / 2) - (ct * r), -st / 2, -st / 2)], dec))

    print("// arc cosines of 0.6 and 1e-9")
    print(hexa(acos(0.6)), hexa(acos(1e-9)))


def renormalize():
    print("// renormalizeOnS3")
    q, v = [1.7, 0.1, 0.3, -0.5], [0.7, 1.9, 0.2, 0.3]
    n = norm(q)
    q_norm = [c / n for c in q]
    vn = dot(v, q_norm)
    stated = q_norm + [v[i] - (vn * q_norm[i]) for i in range(4)]
    print(state(stated[:4], stated[4:]))
    inv = [c * (1.0 / n) for c in q]
    vn_fused = fused_dot(v, q_norm)
    report(stated, {
        "times 1/n": inv + [v[i] - (dot(v, inv) * inv[i]) for i in range(4)],
        "v − vn·q fused": q_norm + [fma(-vn, q_norm[i], v[i]) for i in range(4)],
        "v·q fused": q_norm + [v[i] - (vn_fused * q_norm[i]) for i in range(4)],
    })


def rhs(s):
    q, v = s
    speed_sq = (((v[0] * v[0]) + (v[1] * v[1])) + (v[2] * v[2])) + (v[3] * v[3])
    return (list(v), [(-speed_sq) * c for c in q])


def add(a, b):
    return ([x + y for x, y in zip(a[0], b[0])], [x + y for x, y in zip(a[1], b[1])])


def scale(s, k):
    return ([k * x for x in s[0]], [k * x for x in s[1]])


def rk4_step(y, h, fused_end=False):
    half_h = 0.5 * h
    k1 = rhs(y)
    k2 = rhs(add(y, scale(k1, half_h)))
    k3 = rhs(add(y, scale(k2, half_h)))
    k4 = rhs(add(y, scale(k3, h)))
    combined = add(add(k1, scale(k2, 2.0)), add(scale(k3, 2.0), k4))
    if fused_end:
        f = h / 6.0
        return tuple([fma(f, c, x) for c, x in zip(combined[i], y[i])] for i in range(2))
    return add(y, scale(combined, h / 6.0))


def rk4_step_left_to_right(y, h):
    """The same step with the four stages summed from left to right instead of in pairs."""
    half_h = 0.5 * h
    k1 = rhs(y)
    k2 = rhs(add(y, scale(k1, half_h)))
    k3 = rhs(add(y, scale(k2, half_h)))
    k4 = rhs(add(y, scale(k3, h)))
    combined = add(add(add(k1, scale(k2, 2.0)), scale(k3, 2.0)), k4)
    return add(y, scale(combined, h / 6.0))


def flat(s):
    return s[0] + s[1]


def rk4_staged():
    print("// rk4Step from 0 with stage derivatives k handed out in order: {k, h, q.x}")
    rows = [([1.0, 0.0, 2.0 ** -54, 2.0 ** -53], 6.0), ([1.0, 0.0, 0.0, 0.0], 0.1274)]
    stated, left_to_right, reciprocal = [], [], []
    for k, h in rows:
        combined = (k[0] + (2.0 * k[1])) + ((2.0 * k[2]) + k[3])
        stated.append(0.0 + ((h / 6.0) * combined))
        left_to_right.append(0.0 + ((h / 6.0) * (((k[0] + (2.0 * k[1])) + (2.0 * k[2])) + k[3])))
        reciprocal.append(0.0 + ((h * (1.0 / 6.0)) * combined))
        print(f"{{{{{', '.join(hexa(c) for c in k)}}}, {dec(h)}, {hexa(stated[-1])}}},")
    report(stated, {"stages summed left to right": left_to_right, "h times a rounded 1/6": reciprocal})


def rk4():
    rk4_staged()

    print("// freeGeodesicRhs")
    s = ([0.43, -0.31, 0.57, 0.61], [1.1, 0.7, 0.3, 0.9])
    print(state(*rhs(s)))

    print("// stage times of 100 steps over [0, π/4]: {step, t, t + h/2, t + h}")
    t1 = 0.7853981633974483
    h = (t1 - 0.0) / 100
    t = 0.0
    for step in range(100):
        if step in (0, 1, 2, 50, 98, 99):
            print(f"{{{step}, {hexa(t)}, {hexa(t + (0.5 * h))}, {hexa(t + h)}}},")
        t = t + h
    print("// h =", hexa(h))

    print("// rk4Step: {start, h, expected}")
    inf, nan = math.inf, math.nan
    rows = [
        (([1, 0, 0, 0], [0, 1, 0, 0]), 0.7853981633974483 / 100.0),
        (([0.43, -0.31, 0.57, 0.61], [1.1, 0.7, 0.3, 0.9]), -0.3),
        (([0.43, -0.31, 0.57, 0.61], [1.1, 0.7, 0.3, 0.9]), 1e-9),
        (([-0.0, 0.0, -0.0, 1.0], [0.0, -0.0, 1.0, -0.0]), 1.75),
        (([1e300, 1, 0, 0], [0, 1e200, 0, 0]), 1e-9),
        (([1, inf, 0, 0], [0, 1, 0, 0]), -0.3),
        (([1, 0, 0, 0], [0, nan, 0, 0]), -0.3),
    ]
    stated, fused, left_to_right = [], [], []
    for y, step_h in rows:
        y = ([float(c) for c in y[0]], [float(c) for c in y[1]])
        out = rk4_step(y, step_h)
        stated += flat(out)
        fused += flat(rk4_step(y, step_h, fused_end=True))
        left_to_right += flat(rk4_step_left_to_right(y, step_h))
        print(f"{{{state(*y, lit=dec)}, {dec(step_h)}, {state(*out)}}},")
    report(stated, {"y + (h/6)·combined fused": fused, "stages summed left to right": left_to_right})

    print("// 100 steps over [0, π/4] from the great circle's start")
    y = ([1.0, 0.0, 0.0, 0.0], [0.0, 1.0, 0.0, 0.0])
    for _ in range(100):
        y = rk4_step(y, h)
    print(state(*y))
    print("// |q| − 1 =", norm(y[0]) - 1.0, " 1 − |v| =", 1.0 - norm(y[1]))


great_circles()
tangent_maps()
renormalize()
rk4()
