#pragma once
// Signal generators: arithmetic progressions, cosine and sine tones, pseudo-random numbers.
//
// Sequence: dst[n] = offset + slope x n (computed in double, rounded once; half: through float,
// then toward zero). Pointer form: len 0 returns; a null dst throws "The dst pointer is null".
// Vector forms: with count, dst is resized to count first; without, dst keeps its size.
//
// Tone: m cos(2 pi f n + p) (real) or m exp(j (2 pi f n + p)) (complex) for sample n; SineWave:
// m sin(2 pi f n + p). f is the relative frequency in cycles per sample, phases are radians.
// - The forms with a phase read it as the phase of sample 0 and write back the phase of the sample
//   after the last one (in [0, 2 pi)), so consecutive calls continue one signal without a jump.
// - The forms without frequency and phase generate one period over the array (f = 1 / len) from
//   phase 0.
// - Limits (std::invalid_argument never; Math::Ipp::Exception with the tone status instead):
//   magnitude > 0; 0 <= f < 0.5 for real tones and sine waves, 0 <= f < 1 for complex tones; tone
//   phase 0 <= p < 2 pi. So the forms without frequency need len >= 3 for real data
//   (Tone(dst, 2, m) asks for f = 0.5 and throws) and len >= 2 for complex data.
// - Tone with magnitude exactly 0 fills zeros and leaves the phase as it was; SineWave has no such
//   shortcut (magnitude 0 throws like any magnitude not above 0).
// - SineWave's phase may be any value whose shifted tone phase fmod(phase + 3 pi / 2, 2 pi) lies
//   in [0, 2 pi), i.e. phase >= -3 pi / 2; it is returned in [0, 2 pi).
// - Pointer forms: len 0 returns; a null dst throws "The dst pointer is null". Vector forms with
//   count resize dst to count; without count they fill dst at its present size.
//
// RandGauss, RandUniform: pseudo-random numbers (Mersenne twister mt19937 seeded with *seed; the
// normal deviates by the polar method, scaled by stdDev and moved by mean; uniform numbers in
// [low, high)). Each function keeps one generator for the process: consecutive calls with the same
// seed and parameters continue its sequence; a call with another seed, mean, stdDev, low or high
// starts a new sequence from that seed. The seed is only read.
// - A null dst throws "The src pointer is null", a null seed "The seed pointer is null".
// - len 0 (also the vector form of an empty vector that has storage) throws Math::Ipp::Exception
//   (size error): the vector form passes dst's data and size as they are, so a vector without
//   storage throws "The src pointer is null".
// - Limits (Math::Ipp::Exception, bad argument, before the generator changes): mean and stdDev
//   finite, stdDev >= 0; low and high finite with low <= high (low == high gives low).
// - Calls from several threads at once are safe: each call takes a whole block of the one sequence
//   (which thread gets which block depends on their timing).

#include <numerix_export.h>
#include <quarn/math/half.h>

#include <complex>
#include <vector>

namespace Quarn::Math {

// ---- Sequence
// ------------------------------------------------------------------------------------

NUMERIX_EXPORT void Sequence(float* dst, unsigned int len, float offset, float slope);
NUMERIX_EXPORT void Sequence(double* dst, unsigned int len, double offset, double slope);
NUMERIX_EXPORT void Sequence(half_float::half* dst, unsigned int len, float offset, float slope);

NUMERIX_EXPORT void Sequence(std::vector<float>& dst, unsigned int count, float offset,
                             float slope);
NUMERIX_EXPORT void Sequence(std::vector<double>& dst, unsigned int count, double offset,
                             double slope);
NUMERIX_EXPORT void Sequence(std::vector<half_float::half>& dst, unsigned int count, float offset,
                             float slope);

NUMERIX_EXPORT void Sequence(std::vector<float>& dst, float offset, float slope);
NUMERIX_EXPORT void Sequence(std::vector<double>& dst, double offset, double slope);
NUMERIX_EXPORT void Sequence(std::vector<half_float::half>& dst, float offset, float slope);

// ---- Tone
// ------------------------------------------------------------------------------------------

NUMERIX_EXPORT void Tone(double* dst, unsigned int len, double magnitude);
NUMERIX_EXPORT void Tone(std::complex<double>* dst, unsigned int len, double magnitude);
NUMERIX_EXPORT void Tone(double* dst, unsigned int len, double magnitude, double relFreq,
                         double& phase);
NUMERIX_EXPORT void Tone(std::complex<double>* dst, unsigned int len, double magnitude,
                         double relFreq, double& phase);

NUMERIX_EXPORT void Tone(std::vector<double>& dst, unsigned int count, double magnitude);
NUMERIX_EXPORT void Tone(std::vector<std::complex<double>>& dst, unsigned int count,
                         double magnitude);
NUMERIX_EXPORT void Tone(std::vector<double>& dst, unsigned int count, double magnitude,
                         double relFreq, double& phase);
NUMERIX_EXPORT void Tone(std::vector<std::complex<double>>& dst, unsigned int count,
                         double magnitude, double relFreq, double& phase);

NUMERIX_EXPORT void Tone(std::vector<double>& dst, double magnitude);
NUMERIX_EXPORT void Tone(std::vector<std::complex<double>>& dst, double magnitude);
NUMERIX_EXPORT void Tone(std::vector<double>& dst, double magnitude, double relFreq, double& phase);
NUMERIX_EXPORT void Tone(std::vector<std::complex<double>>& dst, double magnitude, double relFreq,
                         double& phase);

// ---- SineWave
// --------------------------------------------------------------------------------------

NUMERIX_EXPORT void SineWave(double* dst, unsigned int len, double magnitude);
NUMERIX_EXPORT void SineWave(double* dst, unsigned int len, double magnitude, double relFreq,
                             double& phase);
NUMERIX_EXPORT void SineWave(std::vector<double>& dst, unsigned int count, double magnitude);
NUMERIX_EXPORT void SineWave(std::vector<double>& dst, unsigned int count, double magnitude,
                             double relFreq, double& phase);
NUMERIX_EXPORT void SineWave(std::vector<double>& dst, double magnitude);
NUMERIX_EXPORT void SineWave(std::vector<double>& dst, double magnitude, double relFreq,
                             double& phase);

// ---- RandGauss, RandUniform
// ------------------------------------------------------------------------

NUMERIX_EXPORT void RandGauss(double* dst, unsigned int* seed, double mean, double stdDev,
                              unsigned int len);
NUMERIX_EXPORT void RandGauss(std::vector<double>& dst, unsigned int* seed, double mean,
                              double stdDev);
NUMERIX_EXPORT void RandUniform(double* dst, unsigned int* seed, double low, double high,
                                unsigned int len);
NUMERIX_EXPORT void RandUniform(std::vector<double>& dst, unsigned int* seed, double low,
                                double high);

}  // namespace Quarn::Math
