#pragma once

#include <cstdint>

#include "animation/MotionRules.h"

// Steps whose value lies within 6 × 10^-17 of a half-integer (a few thousand ulps, at least 16),
// so close that only the extended evaluation rounds them as the true value does, while the same
// formulas in double precision round every one of them the other way. Each row: the mode, the pattern, the axis,
// the slot's countdown, the generator's seed before the step (it gives the ratios), the phase,
// and the step. Found by tests/boundaries/find_boundaries, which checks each against the true
// cosine and sine in quadruple precision; every constant and every kind of draw of the motion
// rules stands in some row.
struct BoundaryCase {
    int32_t rm;
    int p;
    veltany::Axis axis;
    double T;
    uint32_t seed;
    double v;
    int32_t step;
};

using veltany::Axis;

inline constexpr BoundaryCase BoundaryCases[] = {
    {4, 1, Axis::X, 18005, 4u, 0x1.a71dae455ee8cp+7, -1},  // 692 ulps from the boundary
    {4, 1, Axis::X, 13020, 4u, 0x1.a9a7b375b6f2p+7, 1},  // 1090 ulps from the boundary
    {4, 1, Axis::X, 12023, 4u, 0x1.2668bc944fb09p+8, 0},  // 1795 ulps from the boundary
    {4, 1, Axis::X, 9032, 4u, 0x1.399e9cff908cdp+8, 0},  // 1161 ulps from the boundary
    {4, 1, Axis::X, 8035, 4u, 0x1.46c5d05f51b95p+8, 1},  // 1058 ulps from the boundary
    {4, 1, Axis::X, 18005, 5u, 0x1.a71dae455ee8cp+7, -1},  // 692 ulps from the boundary
    {4, 0, Axis::Y, 19002, 1u, 0x1.6732bf682667bp+8, 0},  // 287 ulps from the boundary
    {4, 0, Axis::Y, 15014, 1u, 0x1.3ef406cb5e779p+8, 1},  // 1081 ulps from the boundary
    {4, 0, Axis::Y, 11026, 1u, 0x1.4845720995cbdp+8, 1},  // 96 ulps from the boundary
    {4, 0, Axis::Y, 10029, 1u, 0x1.19f5ec81058a5p+8, 0},  // 669 ulps from the boundary
    {4, 0, Axis::Y, 9032, 1u, 0x1.a0c3ae0cd1515p+7, 0},  // 729 ulps from the boundary
    {4, 0, Axis::Y, 5044, 1u, 0x1.07ebae0137944p+8, 0},  // 814 ulps from the boundary
    {4, 2, Axis::X, 17008, 1u, 0x1.0b443f8a71426p+8, 0},  // 190 ulps from the boundary
    {4, 2, Axis::X, 15014, 1u, 0x1.0f6a5702772d6p+8, 1},  // 288 ulps from the boundary
    {4, 2, Axis::X, 14017, 1u, 0x1.2ceeec36c9429p+8, 0},  // 903 ulps from the boundary
    {4, 2, Axis::X, 11026, 1u, 0x1.43809a7cbb4cap+8, 0},  // 1961 ulps from the boundary
    {4, 2, Axis::X, 17008, 2u, 0x1.0b443f8a71426p+8, 0},  // 190 ulps from the boundary
    {4, 2, Axis::X, 15014, 2u, 0x1.0f6a5702772d6p+8, 1},  // 288 ulps from the boundary
    {1, 3, Axis::Y, 15000, 9u, 0x1.52b65893ffc96p+8, 1},  // 361 ulps from the boundary
    {1, 3, Axis::Y, 15000, 19u, 0x1.defc2fb978c5p+7, 0},  // 1144 ulps from the boundary
    {1, 3, Axis::Y, 15000, 43u, 0x1.ff22c3aa25b3dp+7, 0},  // 1798 ulps from the boundary
    {1, 3, Axis::Y, 15000, 44u, 0x1.9824993f084efp+7, 0},  // 80 ulps from the boundary
    {1, 3, Axis::Y, 15000, 49u, 0x1.63ee433001caap+8, 0},  // 1467 ulps from the boundary
    {1, 3, Axis::Y, 15000, 51u, 0x1.e77ae408a7eb7p+7, 2},  // 401 ulps from the boundary
    {2, 0, Axis::X, 15000, 4u, 0x1.c93858e7d0fddp+7, 0},  // 1214 ulps from the boundary
    {2, 0, Axis::X, 15000, 5u, 0x1.bcf63945a18cp+7, 1},  // 162 ulps from the boundary
    {2, 0, Axis::X, 15000, 9u, 0x1.433eb5fc58b05p+8, 1},  // 225 ulps from the boundary
    {2, 0, Axis::X, 15000, 10u, 0x1.bcc8c4f0aefd2p+7, 0},  // 23 ulps from the boundary
    {2, 0, Axis::X, 15000, 14u, 0x1.b2c76ebf16867p+7, -1},  // 304 ulps from the boundary
    {2, 0, Axis::X, 15000, 17u, 0x1.1154491db8922p+8, -2},  // 444 ulps from the boundary
    {3, 2, Axis::X, 15000, 10u, 0x1.2a27ef4238e8ep+8, 0},  // 1878 ulps from the boundary
    {3, 2, Axis::X, 15000, 19u, 0x1.cad413aa57b5p+7, 1},  // 515 ulps from the boundary
    {3, 2, Axis::X, 15000, 24u, 0x1.58d98cd04a91cp+8, -1},  // 854 ulps from the boundary
    {3, 2, Axis::X, 15000, 25u, 0x1.98904c555154ap+7, 0},  // 2049 ulps from the boundary
    {3, 2, Axis::X, 15000, 30u, 0x1.36b3f49acaa74p+8, 1},  // 322 ulps from the boundary
    {3, 2, Axis::X, 15000, 33u, 0x1.29f9c5f4bb193p+8, -1},  // 326 ulps from the boundary
    {3, 2, Axis::Y, 15000, 11u, 0x1.fb74e4b13adafp+7, -1},  // 466 ulps from the boundary
    {3, 2, Axis::Y, 15000, 14u, 0x1.ec9c30205eff6p+7, -1},  // 347 ulps from the boundary
    {3, 2, Axis::Y, 15000, 16u, 0x1.32f66e47bc181p+8, -1},  // 267 ulps from the boundary
    {3, 2, Axis::Y, 15000, 38u, 0x1.01408199b3069p+8, 0},  // 329 ulps from the boundary
    {3, 2, Axis::Y, 15000, 47u, 0x1.adcd743b657fcp+7, 2},  // 133 ulps from the boundary
    {3, 2, Axis::Y, 15000, 48u, 0x1.ea87dabf53fdbp+7, 1},  // 651 ulps from the boundary
    {1, 1, Axis::X, 15000, 9u, 0x1.aa02826b499d1p+7, -1},  // 680 ulps from the boundary
    {1, 1, Axis::X, 15000, 15u, 0x1.ed5c26cab54c8p+7, -1},  // 850 ulps from the boundary
    {1, 1, Axis::X, 15000, 19u, 0x1.c9999f5648f02p+7, -1},  // 1086 ulps from the boundary
    {1, 1, Axis::X, 15000, 24u, 0x1.2d3bdf81b9761p+8, 0},  // 2208 ulps from the boundary
    {1, 1, Axis::X, 15000, 44u, 0x1.9824993f084efp+7, 1},  // 23 ulps from the boundary
    {1, 1, Axis::X, 15000, 45u, 0x1.2afd944391209p+8, -1},  // 124 ulps from the boundary
};
