#pragma once
// Per-line frequency weighting of spectra (the A, B, C and D curves or a caller's frequency-to-gain
// table), the digital filters of the weighting curves, and the overall value of spectrum lines.
//
// Line frequencies are f_i = f0 + i df (Hz) or a caller's array.

#include <numerix_export.h>

#include <complex>
#include <map>
#include <vector>

namespace Quarn::Math {

enum class WeightingType : int { None = 0, A = 1, B = 2, C = 3, D = 4 };

// How a table's gains read: Linear as they are, Decibel converted with 10^(g / 20) (minus infinity
// gives 0). Any other value reads as linear.
enum class GainType : int { Linear = 0, Decibel = 1 };

// What spectrum lines hold, for SpectrumOverall: powers (summed as they are) or amplitudes (squared
// first). Any other value makes the overall 0.
enum class SpectrumType : int { Power = 0, Linear = 1 };

// Linear gain of the weighting curve per line (1 for None), normalised to 0 dB at 1 kHz. The gain
// at 0 Hz is 0 and a negative frequency weighs as its magnitude. n = 0 does nothing; throws "The
// dst pointer is null", "The freq pointer is null" (after the dst check) and "The weighting type is
// invalid". The last argument has no effect (it mirrors the table forms' default).
NUMERIX_EXPORT void SpectrumWeightingCoeff(double* dst, unsigned int n, WeightingType type,
                                           double f0, double df, double unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(double* dst, unsigned int n, WeightingType type,
                                           const double* freq, double unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(float* dst, unsigned int n, WeightingType type, float f0,
                                           float df, float unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(float* dst, unsigned int n, WeightingType type,
                                           const float* freq, float unusedValue);

// Gains interpolated linearly in a frequency-to-gain table (read by the gain type); lines outside
// the table, and every line of a table with fewer than 2 entries, get defaultValue.
NUMERIX_EXPORT void SpectrumWeightingCoeff(double* dst, unsigned int n,
                                           const std::map<double, double>& table, GainType gainType,
                                           double f0, double df, double defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(double* dst, unsigned int n,
                                           const std::map<double, double>& table, GainType gainType,
                                           const double* freq, double defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(float* dst, unsigned int n,
                                           const std::map<double, double>& table, GainType gainType,
                                           float f0, float df, float defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(float* dst, unsigned int n,
                                           const std::map<double, double>& table, GainType gainType,
                                           const float* freq, float defaultValue);

// Vector forms: with n, resized to n; with a frequency vector, resized to its size; otherwise
// filled at the present size.
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<double>& dst, unsigned int n,
                                           WeightingType type, double f0, double df,
                                           double unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<double>& dst, WeightingType type, double f0,
                                           double df, double unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<double>& dst, WeightingType type,
                                           const std::vector<double>& freq, double unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<double>& dst, unsigned int n,
                                           const std::map<double, double>& table, GainType gainType,
                                           double f0, double df, double defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<double>& dst,
                                           const std::map<double, double>& table, GainType gainType,
                                           double f0, double df, double defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<double>& dst,
                                           const std::map<double, double>& table, GainType gainType,
                                           const std::vector<double>& freq, double defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<float>& dst, unsigned int n,
                                           WeightingType type, float f0, float df,
                                           float unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<float>& dst, WeightingType type, float f0,
                                           float df, float unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<float>& dst, WeightingType type,
                                           const std::vector<float>& freq, float unusedValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<float>& dst, unsigned int n,
                                           const std::map<double, double>& table, GainType gainType,
                                           float f0, float df, float defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<float>& dst,
                                           const std::map<double, double>& table, GainType gainType,
                                           float f0, float df, float defaultValue);
NUMERIX_EXPORT void SpectrumWeightingCoeff(std::vector<float>& dst,
                                           const std::map<double, double>& table, GainType gainType,
                                           const std::vector<float>& freq, float defaultValue);

// dst = src * gain per line, with the gains of the matching SpectrumWeightingCoeff. n = 0 does
// nothing; throws "The src or dst pointer is null", "The freq pointer is null". Vector forms resize
// dst to the source size; their frequency vector must hold a frequency per line ("The freq size is
// too small").
NUMERIX_EXPORT void SpectrumWeighting(const double* src, double* dst, unsigned int n,
                                      WeightingType type, double f0, double df, double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const double* src, double* dst, unsigned int n,
                                      WeightingType type, const double* freq, double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::complex<double>* src, std::complex<double>* dst,
                                      unsigned int n, WeightingType type, double f0, double df,
                                      double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::complex<double>* src, std::complex<double>* dst,
                                      unsigned int n, WeightingType type, const double* freq,
                                      double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const double* src, double* dst, unsigned int n,
                                      const std::map<double, double>& table, GainType gainType,
                                      double f0, double df, double defaultValue);
NUMERIX_EXPORT void SpectrumWeighting(const double* src, double* dst, unsigned int n,
                                      const std::map<double, double>& table, GainType gainType,
                                      const double* freq, double defaultValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst,
                                      WeightingType type, double f0, double df, double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst,
                                      WeightingType type, const std::vector<double>& freq,
                                      double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::vector<std::complex<double>>& src,
                                      std::vector<std::complex<double>>& dst, WeightingType type,
                                      double f0, double df, double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::vector<std::complex<double>>& src,
                                      std::vector<std::complex<double>>& dst, WeightingType type,
                                      const std::vector<double>& freq, double unusedValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst,
                                      const std::map<double, double>& table, GainType gainType,
                                      double f0, double df, double defaultValue);
NUMERIX_EXPORT void SpectrumWeighting(const std::vector<double>& src, std::vector<double>& dst,
                                      const std::map<double, double>& table, GainType gainType,
                                      const std::vector<double>& freq, double defaultValue);

// Number of coefficients WeightingCoeff writes: 14 (A), 12 (B), 10 (C and D), 0 for None and for
// an unknown type.
NUMERIX_EXPORT unsigned int WeightingCoeffSize(WeightingType type);

// The IIR filter of a weighting curve at the sampling frequency fs (Hz): the analog weighting
// filter taken to z by the bilinear transformation without pre-warping, so the digital response at
// f is the curve's at (fs / pi) tan(pi f / fs). Writes b then a (WeightingCoeffSize / 2 values
// each, in powers of z^-1, a[0] = 1); None writes nothing. Throws "The weighting type is invalid",
// "The dst size is too small" (n below WeightingCoeffSize), "The dst pointer is null" and "The fs
// must be greater than 0" (also for an infinite or NaN fs). Below about 10 Hz, far under the
// curves' corners, the bilinear step can find its matrix singular and throw std::runtime_error.
NUMERIX_EXPORT void WeightingCoeff(double* dst, unsigned int n, double fs, WeightingType type);
// Resizes dst to WeightingCoeffSize(type), then the pointer form.
NUMERIX_EXPORT void WeightingCoeff(std::vector<double>& dst, double fs, WeightingType type);

// sqrt(S / nbw) over lines start .. start + count - 1, S the sum of the lines (Power) or of their
// squares (Linear); with dcTwice and start 0 line 0 counts twice. count = 0 gives 0; throws "The
// src pointer is null", "The noise band width is equal to 0." (form with start) or "The noise band
// witdh is equal to 0." (form without).
NUMERIX_EXPORT double SpectrumOverall(const double* lines, unsigned int start, unsigned int count,
                                      double nbw, SpectrumType type, bool dcTwice);
NUMERIX_EXPORT double SpectrumOverall(const double* lines, unsigned int count, double nbw,
                                      SpectrumType type, bool dcTwice);
// Complex lines: magnitudes (Power) or squared magnitudes (Linear). count = 0 or a null pointer
// gives 0; nbw = 0 throws "The noise band width is equal 0".
NUMERIX_EXPORT double SpectrumOverall(const std::complex<double>* lines, unsigned int start,
                                      unsigned int count, double nbw, SpectrumType type,
                                      bool dcTwice);
NUMERIX_EXPORT double SpectrumOverall(const std::complex<double>* lines, unsigned int count,
                                      double nbw, SpectrumType type, bool dcTwice);
// Vector forms: an empty vector or a start at or beyond the end gives 0; with a start the lines
// from it to the end, without the whole vector.
NUMERIX_EXPORT double SpectrumOverall(const std::vector<double>& lines, unsigned int start,
                                      double nbw, SpectrumType type, bool dcTwice);
NUMERIX_EXPORT double SpectrumOverall(const std::vector<double>& lines, double nbw,
                                      SpectrumType type, bool dcTwice);
NUMERIX_EXPORT double SpectrumOverall(const std::vector<std::complex<double>>& lines,
                                      unsigned int start, double nbw, SpectrumType type,
                                      bool dcTwice);
NUMERIX_EXPORT double SpectrumOverall(const std::vector<std::complex<double>>& lines, double nbw,
                                      SpectrumType type, bool dcTwice);

}  // namespace Quarn::Math
