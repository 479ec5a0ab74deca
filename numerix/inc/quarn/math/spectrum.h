#pragma once
// Spectra of real time blocks (scaled one-sided spectrum, magnitude, power, cross spectrum,
// periodogram), real and power cepstra, one- and two-sided conversions, and decibels.
//
// The forward transforms run through the process-wide real transform of fourier.h, so these
// functions are called from one thread at a time. A block must hold at least 3 samples (shorter
// ones throw "The create size is less or equal 2").
// oneSided(a): the one-sided count of a two-sided size a, a / 2 + 1 (integer division).
// A count passed by reference carries the destination's capacity in and the count written out.

#include <quarn/math/window.h>

#include <numerix_export.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// The one-sided complex spectrum scaled to amplitudes: X[k] / n, the bins between DC and Nyquist
// doubled, so a cosine of amplitude A on bin k (0 < k < n / 2) gives |dst[k]| = A.
// Throws "The time or spectrum pointer is null", "The time size is equal 0", "The one sided size is
// too small" (count below oneSided(n)); count becomes oneSided(n).
NUMERIX_EXPORT void Spectrum(const double* time, unsigned int n, std::complex<double>* dst,
                             unsigned int& count);
// Empty input throws "The time size is equal 0"; dst resized to oneSided(n).
NUMERIX_EXPORT void Spectrum(const std::vector<double>& time,
                             std::vector<std::complex<double>>& dst);

// |Spectrum| and |Spectrum|^2, with the same checks ("The time or linearSpectrum pointer is null",
// "The time or powerSpectrum pointer is null"). Vector forms: dst ends at oneSided(n) values.
NUMERIX_EXPORT void LinearSpectrum(const double* time, unsigned int n, double* dst,
                                   unsigned int& count);
NUMERIX_EXPORT void LinearSpectrum(const std::vector<double>& time, std::vector<double>& dst);
NUMERIX_EXPORT void AutoPowerSpectrum(const double* time, unsigned int n, double* dst,
                                      unsigned int& count);
NUMERIX_EXPORT void AutoPowerSpectrum(const std::vector<double>& time, std::vector<double>& dst);

// One-sided cross spectrum conj(X1[k]) X2[k] / n with the bins between DC and Nyquist doubled
// (scaled by 1/n once, not 1/n^2: the product of two unscaled transforms divided by the length).
// Throws "The time1 or time2 or crossSpectrum pointer is null", "The time size is equal 0", "The
// one sided size is too small" (count below oneSided(n)); count becomes oneSided(n). Vector form:
// either input empty throws "The time1 or time2 size is equal 0", different sizes "The time1 or
// time2 are not same size"; dst resized to oneSided(n).
NUMERIX_EXPORT void CrossPowerSpectrum(const double* time1, const double* time2, unsigned int n,
                                       std::complex<double>* dst, unsigned int& count);
NUMERIX_EXPORT void CrossPowerSpectrum(const std::vector<double>& time1,
                                       const std::vector<double>& time2,
                                       std::vector<std::complex<double>>& dst);

// Two-sided power spectral density of m points: w = the window of all n samples, U = sum(w^2) over
// those n values, X = the m-point transform of the first m windowed samples, psd[k] = |X[k]|^2 /
// (fs U) for k = 0 .. m - 1 (the upper half mirrors the lower). With m = n and the rectangular
// window the m values sum to sum(x^2) / fs. m = 0 does nothing; throws "The time or psd pointer is
// null", "The time size is equal 0", "The time size is less than fourier size" (n < m).
NUMERIX_EXPORT void Periodogram(const double* time, unsigned int n, double* psd, unsigned int m,
                                double fs, WindowType window);
// m = n.
NUMERIX_EXPORT void Periodogram(const double* time, double* psd, unsigned int n, double fs,
                                WindowType window);
// dst resized to n (to m), then the pointer form when that is above 0.
NUMERIX_EXPORT void Periodogram(const std::vector<double>& time, std::vector<double>& psd,
                                double fs, WindowType window);
NUMERIX_EXPORT void Periodogram(const std::vector<double>& time, unsigned int m,
                                std::vector<double>& psd, double fs, WindowType window);

// Folds a two-sided spectrum of a values into oneSided(a) values: DC copied, the bins above doubled
// except, for even a, the Nyquist bin; doubleAll doubles every one (DC included). Throws "The
// twoSided or oneSided pointer is null", "The two sided size is equal 0", "The one sided size is
// too small". Vector forms: empty input throws; dst's present size is the capacity; dst ends at
// count.
NUMERIX_EXPORT void OneSidedSpectrum(const double* twoSided, unsigned int a, double* oneSided,
                                     unsigned int& count, bool doubleAll);
NUMERIX_EXPORT void OneSidedSpectrum(const std::complex<double>* twoSided, unsigned int a,
                                     std::complex<double>* oneSided, unsigned int& count,
                                     bool doubleAll);
NUMERIX_EXPORT void OneSidedSpectrum(const std::vector<double>& twoSided,
                                     std::vector<double>& oneSided, bool doubleAll);
NUMERIX_EXPORT void OneSidedSpectrum(const std::vector<std::complex<double>>& twoSided,
                                     std::vector<std::complex<double>>& oneSided, bool doubleAll);

// Undoes the doubling of a one-sided spectrum of a values into the first a values of a two-sided
// one of b values: DC copied, the others halved, except that for b = 2a the last one is copied
// (the Nyquist bin). Values from a on are not written. Throws "The twoSided or oneSided pointer is
// null", "The one sided size is equal 0", "The two sided size is too small" (b < 2a). Vector form:
// dst's present size is b.
NUMERIX_EXPORT void TwoSidedSpectrum(const std::complex<double>* oneSided, unsigned int a,
                                     std::complex<double>* twoSided, unsigned int b);
NUMERIX_EXPORT void TwoSidedSpectrum(const std::vector<std::complex<double>>& oneSided,
                                     std::vector<std::complex<double>>& twoSided);

// Real cepstrum: the real inverse transform (n samples, divided by n) of ln |X|; a zero bin gives
// minus infinity. n = 0 does nothing; throws "The time or cepstrum pointer is null".
NUMERIX_EXPORT void RealCepstrum(const double* time, double* dst, unsigned int n);
NUMERIX_EXPORT void RealCepstrum(const std::vector<double>& time, std::vector<double>& dst);
// Power cepstrum of n samples, n / 2 values: |inverse transform of the dB power spectrum|, with
// D[k] = 20 log10(max(|X[k]|^2, 1e-18)) on bins 0 .. n / 2, their conjugate mirror above, and the
// Nyquist bin of an even n cleared. The vector form resizes dst to n and leaves the values from
// n / 2 on unwritten.
NUMERIX_EXPORT void PowerCepstrum(const double* time, double* dst, unsigned int n);
NUMERIX_EXPORT void PowerCepstrum(const std::vector<double>& time, std::vector<double>& dst);

// dst = 20 log10(max(src, floor) / ref). n = 0 does nothing; throws "The src or dst pointer is
// null", "The db ref is zero or negative".
NUMERIX_EXPORT void dB(const double* src, double ref, double* dst, unsigned int n, double floor);
NUMERIX_EXPORT void dB(const float* src, float ref, float* dst, unsigned int n, float floor);
NUMERIX_EXPORT void dB(const std::vector<double>& src, double ref, std::vector<double>& dst,
                       double floor);
NUMERIX_EXPORT void dB(const std::vector<float>& src, float ref, std::vector<float>& dst,
                       float floor);

}  // namespace Quarn::Math
