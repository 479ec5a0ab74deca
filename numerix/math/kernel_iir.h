#pragma once
// Kernels of the IIR filters: transposed direct form II of any order, and the second-order section
// that cascades run one after the other over a block.

#include "kernel.h"

#include <cstddef>

namespace Quarn::Math::Kernel {

// y = b/a applied to n samples, a[0] = 1 (normalised), order states in z. src may equal dst.
inline void IirDirectForm(const double* b, const double* a, double* z, std::size_t order, const double* src,
                          double* dst, std::size_t n) noexcept
{
    if (order == 0) {
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = b[0] * src[i];
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double x = src[i];
        const double y = b[0] * x + z[0];
        for (std::size_t k = 0; k + 1 < order; ++k)
            z[k] = b[k + 1] * x - a[k + 1] * y + z[k + 1];
        z[order - 1] = b[order] * x - a[order] * y;
        dst[i] = y;
    }
}

// One normalised second-order section (b0 b1 b2, a1 a2) over n samples; src may equal dst.
inline void IirSection(const double* b, const double* a, double* z, const double* src, double* dst,
                       std::size_t n) noexcept
{
    const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
    double z0 = z[0], z1 = z[1];
    for (std::size_t i = 0; i < n; ++i) {
        const double x = src[i];
        const double y = b0 * x + z0;
        z0 = b1 * x - a1 * y + z1;
        z1 = b2 * x - a2 * y;
        dst[i] = y;
    }
    z[0] = z0;
    z[1] = z1;
}

} // namespace Quarn::Math::Kernel
