// Finds phases on rounding boundaries: steps whose value lies so close to a half-integer that
// only extended precision rounds them the true way. For each one printed, the motion rules'
// value and the reference (the same extended-precision formula with the true cosine or sine,
// from quadruple precision, rounded to 64 bits) round alike and lie at least 16 ulps but at
// most 6 × 10^-17 from the boundary, while the same formula in double precision rounds the
// other way. Its output is the table of tests/unit/BoundaryTable.h, which
// tests/boundaries/make_script then writes as a driver script.
//
// usage: find_boundaries CELL [ENTRIES]   (CELL 0 … 7; cmake --build build-tests -t find_boundaries)
#include <quadmath.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "animation/number/ExtendedTrig.h"
#include "animation/MotionRules.h"
#include "animation/Random.h"

namespace {

using veltany::Axis;

// The cells searched: together they hold every constant and every kind of draw of the rules.
struct Cell {
    int rm, p;
    Axis axis;
};
constexpr Cell Cells[] = {
    {4, 1, Axis::X}, {4, 0, Axis::Y}, {4, 2, Axis::X}, {1, 3, Axis::Y},
    {2, 0, Axis::X}, {3, 2, Axis::X}, {3, 2, Axis::Y}, {1, 1, Axis::X},
};

struct Draws {
    uint32_t seed;
    std::vector<int> values;  // in the order the cell draws them
    std::size_t next = 0;
    int Take() { return values.at(next++); }
};

Draws DrawsFrom(uint32_t seed, int count, const int* ns) {
    Draws d{seed, {}};
    veltany::SetRandSeed(seed);
    for (int i = 0; i < count; ++i) d.values.push_back(veltany::Random(ns[i]));
    return d;
}

// The rules' formula for one cell in the real type R, with the given trigonometry.
template <class R, class Trig>
R Formula(const Cell& c, Draws d, R T, R v, Trig trig) {
    constexpr float Degrees = 360.0f;
    const R TwoPi = static_cast<R>(6.283185307179586477L);
    const R K = (static_cast<R>(Degrees) * Degrees) / TwoPi;
    const R D9999 = static_cast<R>(0.9999L), D10001 = static_cast<R>(1.0001L), D99999 = static_cast<R>(0.99999L);
    auto cc = [&](R u) { return trig(K - (u * Degrees) / TwoPi); };
    auto F = [&]() { const R num = d.Take() + 1; const R den = d.Take() + 1; return num / den; };
    auto G = F;
    const R S = (T / 35000.0f) * (v / 150.0f);
    if (c.rm == 4 && c.p == 1) return G() * S * cc(v);
    if (c.rm == 4 && c.p == 0) { const R l = G() * S * cc(v); return l + cc(v / D9999); }
    if (c.rm == 4 && c.p == 2) { const R l = G() * S * cc(v / D10001); return l + cc(v / D99999); }
    if (c.rm == 1 && c.p == 3) return F() * 2.0f * cc(v);
    if (c.rm == 1 && c.p == 1) return F() * 1.5f * cc(v);
    if (c.rm == 2 && c.p == 0) { const R l = cc(v); return l + cc(v / (F() * D9999)); }
    if (c.rm == 3 && c.p == 2) {
        const R f1 = F();
        const R f2 = F();
        const R left = c.axis == Axis::X ? f2 * 1.5f * cc(v / (f1 * D10001)) : f2 * cc(v / (f1 * D10001));
        return left + cc(v / (F() * D9999));
    }
    return 0;
}

int DrawCount(const Cell& c, const int** ns) {
    static const int f[] = {11, 21, 11, 21, 11, 21}, g[] = {3, 2};
    *ns = c.rm == 4 ? g : f;
    if (c.rm == 4) return 2;
    return c.rm == 3 && c.p == 2 ? 6 : 2;
}

struct Found {
    Cell cell;
    double T;
    uint32_t seed;
    double v;
    int32_t expected;
    double gapUlps;
};

long double Ulp(long double x) {
    int e = 0;
    frexpl(x, &e);
    return ldexpl(1.0L, e - 64);
}

std::vector<Found> found;

void Search(const Cell cell, uint32_t seed, double T, int wanted) {
    const int* ns = nullptr;
    const int count = DrawCount(cell, &ns);
    const Draws draws = DrawsFrom(seed, count, ns);
    const bool cosine = cell.axis == Axis::X;
    auto ours = [&](double v) {
        veltany::SetRandSeed(seed);
        return veltany::DisplacementValue(cell.rm, {static_cast<double>(cell.p), T}, cell.axis, v);
    };
    auto reference = [&](double v) {
        return Formula<long double>(cell, draws, T, v, [&](long double a) {
            return static_cast<long double>(cosine ? cosq(static_cast<__float128>(a)) : sinq(static_cast<__float128>(a)));
        });
    };
    auto inDouble = [&](double v) {
        return Formula<double>(cell, draws, T, v, [&](double a) { return cosine ? std::cos(a) : std::sin(a); });
    };
    // Large phases, where the angle is largest and any constant or draw held in double precision
    // moves the value by more than the row's distance from its boundary.
    const long double step = 0.002L;
    long double a = 200.0L;
    long double va = ours(static_cast<double>(a));
    int local = 0;
    for (long double b = a + step; b <= 360.0L && local < wanted; a = b, va = ours(static_cast<double>(a)), b += step) {
        const long double vb = ours(static_cast<double>(b));
        if (std::floor(va - 0.5L) == std::floor(vb - 0.5L)) continue;
        const long double h = std::max(std::floor(va - 0.5L), std::floor(vb - 0.5L)) + 0.5L;  // the boundary crossed
        long double lo = a, hi = b;
        const bool rising = va < vb;
        for (int i = 0; i < 80; ++i) {
            const long double mid = (lo + hi) / 2;
            const double md = static_cast<double>(mid);
            if ((ours(md) < h) == rising) lo = mid; else hi = mid;
        }
        double v = static_cast<double>((lo + hi) / 2);
        for (int k = 0; k < 3; ++k) v = std::nextafter(v, 0.0);
        for (int k = 0; k < 7; ++k, v = std::nextafter(v, 400.0)) {
            const long double mine = ours(v), ref = reference(v);
            const long double gap = std::fabs(ref - h) / Ulp(ref);
            const auto want = static_cast<int32_t>(std::rintl(ref));
            if (gap < 16 || std::fabs(ref - h) > 6e-17L || static_cast<int32_t>(std::rintl(mine)) != want) continue;
            if (static_cast<int32_t>(std::rint(inDouble(v))) == want) continue;
            if (std::fabs(static_cast<long double>(Formula<long double>(cell, draws, T, v, [&](long double x) {
                    return cosine ? veltany::ExtendedCos(x) : veltany::ExtendedSin(x);
                })) - mine) != 0) {
                std::fprintf(stderr, "the search's formula differs from the rules' for rm %d p %d\n", cell.rm, cell.p);
                std::exit(1);
            }
            found.push_back({cell, T, seed, v, want, static_cast<double>(gap)});
            ++local;
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // One cell a process: the generator is the program's one global, so the search runs alone in
    // it (tests/boundaries/find runs one process a cell, side by side).
    if (argc < 2) {
        std::fprintf(stderr, "usage: find_boundaries CELL [ENTRIES]\n");
        return 2;
    }
    const Cell cell = Cells[std::atoi(argv[1]) % std::size(Cells)];
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 3;
    for (uint32_t task = 0; task < 100000 && static_cast<int>(found.size()) < wanted; ++task) {
        // Mode 4 reads the countdown: a few of them a seed; the other modes, seeds alone.
        const double T = cell.rm == 4 ? 19999 - 997.0 * (task % 20) : 15000;
        Search(cell, 1 + (cell.rm == 4 ? task / 20 : task), T, 1);
    }
    for (const Found& f : found) {
        std::printf("    {%d, %d, Axis::%s, %.0f, %" PRIu32 "u, %a, %d},  // %.0f ulps from the boundary\n", f.cell.rm,
                    f.cell.p, f.cell.axis == Axis::X ? "X" : "Y", f.T, f.seed, f.v, f.expected, f.gapUlps);
    }
}
