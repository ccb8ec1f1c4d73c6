#include "animation/MotionRules.h"

#include "animation/number/ExtendedTrig.h"
#include "animation/Random.h"
#include "animation/number/Round.h"

namespace veltany {

namespace {

using Real = Extended;  // every formula runs in the extended type

// The whole-number constants are single-precision floats and the divisors extended values, the
// forms the recorded swarms (tests/golden) were made with; every float here is exact, so the sums
// still run in extended precision.
constexpr float Degrees = 360.0f;
constexpr Real TwoPi = ExtendedBits(0x4001, 0xc90fdaa22168c235);  // 6.283185307179586477
// Formed exactly as the angles are, so a phase of 360 gives an angle of exactly 0.
const Real K = (static_cast<Real>(Degrees) * Degrees) / TwoPi;
constexpr Real D9999 = ExtendedBits(0x3ffe, 0xfff972474538ef35);   // 0.9999
constexpr Real D10001 = ExtendedBits(0x3fff, 0x800346dc5d638866);  // 1.0001
constexpr Real D99999 = ExtendedBits(0x3ffe, 0xffff583a53b8e4b8);  // 0.99999
constexpr float Half3 = 1.5f;
constexpr float Two = 2.0f;
constexpr float TScale = 35000.0f;
constexpr float VScale = 150.0f;

Real PhaseAngle(Real u) { return K - (u * Degrees) / TwoPi; }

struct Trig {
    Axis axis;
    Real operator()(Real u) const {
        const Real a = PhaseAngle(u);
        return axis == Axis::X ? ExtendedCos(a) : ExtendedSin(a);
    }
};

// A fresh ratio 1/21 … 11, numerator drawn first.
Real F() {
    const Real num = Random(11) + 1;
    const Real den = Random(21) + 1;
    return num / den;
}

// A fresh ratio 1/2 … 3, numerator drawn first.
Real G() {
    const Real num = Random(3) + 1;
    const Real den = Random(2) + 1;
    return num / den;
}

// Each two-term cell evaluates its left term, draws included, before its right one.

Real Mode0(Real p, Trig c, Real v) {
    if (p == 0) { const Real l = c(v); return l + c(v / D9999); }
    if (p == 1) return Half3 * c(v);
    if (p == 2) { const Real l = c(v / D10001); return l + c(v / D99999); }
    if (p == 3) return Two * c(v);
    return 0;
}

Real Mode1(Real p, Trig c, Real v) {
    if (p == 0) { const Real l = F() * c(v); return l + F() * c(v / D9999); }
    if (p == 1) return F() * Half3 * c(v);
    if (p == 2) { const Real l = F() * c(v / D10001); return l + F() * c(v / D99999); }
    if (p == 3) return F() * Two * c(v);
    return 0;
}

Real Mode2(Real p, Trig c, Real v) {
    if (p == 0) { const Real l = c(v); return l + c(v / (F() * D9999)); }
    if (p == 1) return Half3 * c(v);
    if (p == 2) { const Real l = c(v / (F() * D10001)); return l + c(v / (F() * D9999)); }
    if (p == 3) return Two * c(v);
    return 0;
}

Real Mode3(Real p, Trig c, Real v) {
    if (p == 0) { const Real l = F() * c(v); return l + c(v / (F() * D9999)); }
    if (p == 1) return F() * Half3 * c(v);
    if (p == 2) {
        const Real f1 = F();
        const Real f2 = F();
        const Real left = c.axis == Axis::X ? f2 * Half3 * c(v / (f1 * D10001))
                                            : f2 * c(v / (f1 * D10001));
        return left + c(v / (F() * D9999));
    }
    if (p == 3) return F() * Two * c(v);
    return 0;
}

Real Mode4(Real p, Real T, Trig c, Real v) {
    const Real S = (T / TScale) * (v / VScale);
    if (p == 0) { const Real l = G() * S * c(v); return l + c(v / D9999); }
    if (p == 1) return G() * S * c(v);
    if (p == 2) { const Real l = G() * S * c(v / D10001); return l + c(v / D99999); }
    if (p == 3) return G() * S * c(v);
    return 0;
}

}  // namespace

Extended DisplacementValue(int32_t rm, PatternInUse slot, Axis axis, double v) {
    EnsureExtendedPrecision();
    const Trig c{axis};
    const Real p = slot.p;
    switch (rm) {
        case 0: return Mode0(p, c, v);
        case 1: return Mode1(p, c, v);
        case 2: return Mode2(p, c, v);
        case 3: return Mode3(p, c, v);
        case 4: return Mode4(p, slot.T, c, v);
        default: return 0;
    }
}

int32_t Displacement(int32_t rm, PatternInUse slot, Axis axis, double v) {
    return Round(DisplacementValue(rm, slot, axis, v));
}

}  // namespace veltany
