#pragma once
// Filtering, integration and differentiation in the frequency domain: per-line masks and factors
// for one- and two-sided spectra, and one periodic waveform integrated or differentiated through
// its spectrum.
//
// Line frequencies are f_i = f0 + i df (Hz) or a caller's array. A two-sided spectrum of even size
// n holds lines 0 .. n / 2 at f_i and the negative frequencies above, line n - k standing for -f_k.
// Unknown filter or integration types throw std::invalid_argument ("The filter type is invalid",
// "The integration type is invalid").

#include <quarn/math/filter_type.h>

#include <numerix_export.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// One-sided mask. Order N > 0: roll-off (f / corner)^N with g = 2^(-1 / (2N)), -3 dB at the
// corners: low-pass (g fc1 / f)^N above g fc1; high-pass (f g / fc1)^N below fc1 / g; band-pass
// both sides of [fc1 / g, g fc2]; band-stop min(1, (g fc1 / f)^N + (f g / fc2)^N). Order 0: ideal
// masks (0 outside the pass band, the corners themselves pass). Throws, in this order, "The dst
// pointer is null", "The order is less than 0", "The spectrum filter size is 0", then for N > 0
// "The fc1 is less than or equal 0" (low-, high-pass) or "The fc1 or fc2 is less than or equal 0"
// (band-pass, band-stop).
NUMERIX_EXPORT void SpectrumFilterCoeff(double* dst, unsigned int n, FilterType type, double f0,
                                        double df, double fc1, double fc2, int order);
// Resized to n, then the pointer form when n > 0 / filled at the present size.
NUMERIX_EXPORT void SpectrumFilterCoeff(std::vector<double>& dst, unsigned int n, FilterType type,
                                        double f0, double df, double fc1, double fc2, int order);
NUMERIX_EXPORT void SpectrumFilterCoeff(std::vector<double>& dst, FilterType type, double f0,
                                        double df, double fc1, double fc2, int order);
// Two-sided mask of even n: lines 0 .. n / 2 as one-sided, mirrored above. Throws as the one-sided
// mask, with "The spectrum filter size is odd" before the size-0 check.
NUMERIX_EXPORT void SpectrumDoubleSidedFilterCoeff(double* dst, unsigned int n, FilterType type,
                                                   double f0, double df, double fc1, double fc2,
                                                   int order);

// dst = src * mask. n = 0 does nothing; "The src or dst pointer is null". Vector forms resize dst
// to the source size and call the pointer form when the source is not empty.
NUMERIX_EXPORT void SpectrumFilter(const double* src, double* dst, unsigned int n, FilterType type,
                                   double f0, double df, double fc1, double fc2, int order);
NUMERIX_EXPORT void SpectrumFilter(const std::complex<double>* src, std::complex<double>* dst,
                                   unsigned int n, FilterType type, double f0, double df,
                                   double fc1, double fc2, int order);
NUMERIX_EXPORT void SpectrumFilter(const std::vector<double>& src, std::vector<double>& dst,
                                   FilterType type, double f0, double df, double fc1, double fc2,
                                   int order);
NUMERIX_EXPORT void SpectrumFilter(const std::vector<std::complex<double>>& src,
                                   std::vector<std::complex<double>>& dst, FilterType type,
                                   double f0, double df, double fc1, double fc2, int order);
NUMERIX_EXPORT void SpectrumDoubleSidedFilter(const double* src, double* dst, unsigned int n,
                                              FilterType type, double f0, double df, double fc1,
                                              double fc2, int order);
NUMERIX_EXPORT void SpectrumDoubleSidedFilter(const std::complex<double>* src,
                                              std::complex<double>* dst, unsigned int n,
                                              FilterType type, double f0, double df, double fc1,
                                              double fc2, int order);
NUMERIX_EXPORT void SpectrumDoubleSidedFilter(const std::vector<double>& src,
                                              std::vector<double>& dst, FilterType type, double f0,
                                              double df, double fc1, double fc2, int order);
NUMERIX_EXPORT void SpectrumDoubleSidedFilter(const std::vector<std::complex<double>>& src,
                                              std::vector<std::complex<double>>& dst,
                                              FilterType type, double f0, double df, double fc1,
                                              double fc2, int order);

// Integration and differentiation factors per line, for f > 0 (lines at f <= 0 get 1):
// real: (1 / (2 pi f))^k to integrate k times, (2 pi f)^k to differentiate; complex: (1 / (j 2 pi
// f))^k and (j 2 pi f)^k. None gives 1. n = 0 does nothing; "The dst pointer is null" / "The dst or
// freq pointer is null". Float forms compute in single precision.
NUMERIX_EXPORT void SpectrumIntDiffCoeff(double* dst, unsigned int n, IntDiffType type, double f0,
                                         double df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(double* dst, unsigned int n, IntDiffType type,
                                         const double* freq);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(float* dst, unsigned int n, IntDiffType type, float f0,
                                         float df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(float* dst, unsigned int n, IntDiffType type,
                                         const double* freq);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::complex<double>* dst, unsigned int n,
                                         IntDiffType type, double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::complex<double>* dst, unsigned int n,
                                         IntDiffType type, const double* freq);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::complex<float>* dst, unsigned int n, IntDiffType type,
                                         float f0, float df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::complex<float>* dst, unsigned int n, IntDiffType type,
                                         const double* freq);
// Resized to n / filled at the present size; the frequency form needs at least as many frequencies
// as dst holds ("The freq size is too small").
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<double>& dst, unsigned int n, IntDiffType type,
                                         double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<double>& dst, IntDiffType type, double f0,
                                         double df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<double>& dst, IntDiffType type,
                                         const std::vector<double>& freq);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<std::complex<double>>& dst, unsigned int n,
                                         IntDiffType type, double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<std::complex<double>>& dst, IntDiffType type,
                                         double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<std::complex<double>>& dst, IntDiffType type,
                                         const std::vector<double>& freq);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<float>& dst, unsigned int n, IntDiffType type,
                                         float f0, float df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<float>& dst, IntDiffType type, float f0,
                                         float df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<float>& dst, IntDiffType type,
                                         const std::vector<double>& freq);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<std::complex<float>>& dst, unsigned int n,
                                         IntDiffType type, float f0, float df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<std::complex<float>>& dst, IntDiffType type,
                                         float f0, float df);
NUMERIX_EXPORT void SpectrumIntDiffCoeff(std::vector<std::complex<float>>& dst, IntDiffType type,
                                         const std::vector<double>& freq);

// dst = src * factor (real factors for real data, complex factors for complex data). n = 0 does
// nothing; "The src or dst pointer is null", "The freq pointer is null".
NUMERIX_EXPORT void SpectrumIntDiff(const double* src, double* dst, unsigned int n,
                                    IntDiffType type, double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiff(const float* src, float* dst, unsigned int n, IntDiffType type,
                                    float f0, float df);
NUMERIX_EXPORT void SpectrumIntDiff(const std::complex<double>* src, std::complex<double>* dst,
                                    unsigned int n, IntDiffType type, double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiff(const std::complex<float>* src, std::complex<float>* dst,
                                    unsigned int n, IntDiffType type, float f0, float df);
NUMERIX_EXPORT void SpectrumIntDiff(const double* src, double* dst, unsigned int n,
                                    IntDiffType type, const double* freq);
NUMERIX_EXPORT void SpectrumIntDiff(const std::complex<double>* src, std::complex<double>* dst,
                                    unsigned int n, IntDiffType type, const double* freq);
NUMERIX_EXPORT void SpectrumIntDiff(const std::complex<float>* src, std::complex<float>* dst,
                                    unsigned int n, IntDiffType type, const double* freq);
// dst resized to the source size; the frequency forms need at least as many frequencies as values
// (empty: "The freq pointer is null", shorter: "The freq size is too small").
NUMERIX_EXPORT void SpectrumIntDiff(const std::vector<double>& src, std::vector<double>& dst,
                                    IntDiffType type, double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiff(const std::vector<std::complex<double>>& src,
                                    std::vector<std::complex<double>>& dst, IntDiffType type,
                                    double f0, double df);
NUMERIX_EXPORT void SpectrumIntDiff(const std::vector<double>& src, std::vector<double>& dst,
                                    IntDiffType type, const std::vector<double>& freq);
NUMERIX_EXPORT void SpectrumIntDiff(const std::vector<std::complex<double>>& src,
                                    std::vector<std::complex<double>>& dst, IntDiffType type,
                                    const std::vector<double>& freq);

// Two-sided factors of even n: lines 0 .. n / 2 one-sided, the real factors mirrored above, the
// complex ones mirrored conjugated (the factor at -f_k). n = 0 or odd n does nothing; "The dst
// pointer is null".
NUMERIX_EXPORT void SpectrumDoubleSideIntDiffCoeff(double* dst, unsigned int n, IntDiffType type,
                                                   double f0, double df);
NUMERIX_EXPORT void SpectrumDoubleSideIntDiffCoeff(std::complex<double>* dst, unsigned int n,
                                                   IntDiffType type, double f0, double df);
NUMERIX_EXPORT void SpectrumDoubleSideIntDiffCoeff(std::vector<double>& dst, unsigned int n,
                                                   IntDiffType type, double f0, double df);
NUMERIX_EXPORT void SpectrumDoubleSideIntDiffCoeff(std::vector<std::complex<double>>& dst,
                                                   unsigned int n, IntDiffType type, double f0,
                                                   double df);
NUMERIX_EXPORT void SpectrumDoubleSideIntDiffCoeff(std::vector<double>& dst, IntDiffType type,
                                                   double f0, double df);
NUMERIX_EXPORT void SpectrumDoubleSideIntDiffCoeff(std::vector<std::complex<double>>& dst,
                                                   IntDiffType type, double f0, double df);

// Integrates or differentiates one cycle of a periodic waveform of n samples: real transform,
// complex factors at f0 + k df, real inverse. With f0 = 0 the mean passes unchanged. Runs through
// the process-wide transforms (one thread at a time). n = 0 does nothing; "The src or dst pointer
// is null". The vector form resizes dst to n.
NUMERIX_EXPORT void CycleWaveformIntDiff(const double* src, double* dst, unsigned int n,
                                         IntDiffType type, double f0, double df);
NUMERIX_EXPORT void CycleWaveformIntDiff(const std::vector<double>& src, std::vector<double>& dst,
                                         IntDiffType type, double f0, double df);

}  // namespace Quarn::Math
