#pragma once
// Running integrals (trapezoid, Simpson's 3/8 rule, Boole's rule) and derivatives of sampled
// signals with sample interval dt. The forms with a state continue across blocks: a stream cut into
// blocks gives the same result as one long block. The caller owns the states.
//
// Every pointer form returns at once for n = 0, then throws "The src or dst pointer is null" and
// "The dt is equal or less 0". Vector forms resize dst to the source size and call the pointer form
// when the source is not empty.

#include <numerix_export.h>

#include <utility>
#include <vector>

namespace Quarn::Math {

// State (running integral, previous sample); a fresh stream starts at (0, 0).
// I += (src[i] + previous) dt / 2; dst[i] = I.
NUMERIX_EXPORT void TrapezoidIntegrate(const double* src, double* dst, unsigned int n, double dt,
                                       std::pair<double, double>& state);
NUMERIX_EXPORT void TrapezoidIntegrate(const double* src, double* dst, unsigned int n, double dt);
NUMERIX_EXPORT void TrapezoidIntegrate(const std::vector<double>& src, std::vector<double>& dst,
                                       double dt, std::pair<double, double>& state);
NUMERIX_EXPORT void TrapezoidIntegrate(const std::vector<double>& src, std::vector<double>& dst,
                                       double dt);

// State (running integral, the last 3 samples oldest first; the caller starts it with 3 values, for
// instance zeros). Each sample adds (s0 + 3 s1 + 3 s2 + s3) dt / 8 over the window ending at it.
// A state without exactly 3 samples throws "The src1 and src2 are not same size".
NUMERIX_EXPORT void SimpsonIntegrate(const double* src, double* dst, unsigned int n, double dt,
                                     std::pair<double, std::vector<double>>& state);
NUMERIX_EXPORT void SimpsonIntegrate(const std::vector<double>& src, std::vector<double>& dst,
                                     double dt, std::pair<double, std::vector<double>>& state);
// As Simpson with the last 4 samples and (7 s0 + 32 s1 + 12 s2 + 32 s3 + 7 s4) dt / 90.
NUMERIX_EXPORT void BooleIntegrate(const double* src, double* dst, unsigned int n, double dt,
                                   std::pair<double, std::vector<double>>& state);
NUMERIX_EXPORT void BooleIntegrate(const std::vector<double>& src, std::vector<double>& dst,
                                   double dt, std::pair<double, std::vector<double>>& state);

// Central differences inside, one-sided at the ends; a single sample has no neighbour and gives 0.
NUMERIX_EXPORT void NumericDifference(const double* src, double* dst, unsigned int n, double dt);
// Streaming backward differences; state (last derivative, previous sample).
NUMERIX_EXPORT void NumericDifference(const double* src, double* dst, unsigned int n, double dt,
                                      std::pair<double, double>& state);
NUMERIX_EXPORT void NumericDifference(const std::vector<double>& src, std::vector<double>& dst,
                                      double dt);
NUMERIX_EXPORT void NumericDifference(const std::vector<double>& src, std::vector<double>& dst,
                                      double dt, std::pair<double, double>& state);

}  // namespace Quarn::Math
