/*
 * Checks the calling thread's x87 control word and reloads it only when its precision or rounding
 * field differs from what the extended arithmetic needs.
 */
#include "animation/number/Extended.h"

#include <cstdint>

namespace veltany {

void EnsureExtendedPrecision() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    if constexpr (HardwareExtended) {
        uint16_t control = 0;
        __asm__ volatile("fnstcw %0" : "=m"(control));
        constexpr uint16_t PrecisionAndRounding = 0x0f00, Full64ToNearest = 0x0300;
        if ((control & PrecisionAndRounding) != Full64ToNearest) {
            // Only the two fields change, so the exception masks survive: 0x027f becomes 0x037f.
            control = static_cast<uint16_t>((control & ~PrecisionAndRounding) | Full64ToNearest);
            __asm__ volatile("fldcw %0" : : "m"(control));
        }
    }
#endif
}

}  // namespace veltany
