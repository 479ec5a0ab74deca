// Signal generators: progressions, tones, sine waves, pseudo-random numbers.

#include "checks.h"
#include "kernel.h"
#include "kernel_generators.h"

#include <quarn/math/generators.h>

#include <cmath>
#include <mutex>
#include <random>

namespace Quarn::Math {

using half_float::half;
namespace Text = Detail::Text;
using cd = std::complex<double>;

// The bodies are macros so that every throw records the overload's own signature.

// ---- Sequence
// ----------------------------------------------------------------------------------------

#define SEQUENCE_POINTER_BODY                  \
  NUMERIX_RETURN_IF_EMPTY(len);                \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst); \
  NUMERIX_CHECK_STATUS(Kernel::Slope(dst, len, offset, slope))

void Sequence(float* dst, unsigned int len, float offset, float slope) {
  SEQUENCE_POINTER_BODY;
}
void Sequence(double* dst, unsigned int len, double offset, double slope) {
  SEQUENCE_POINTER_BODY;
}
void Sequence(half* dst, unsigned int len, float offset, float slope) {
  SEQUENCE_POINTER_BODY;
}

#define SEQUENCE_COUNT_BODY \
  dst.resize(count);        \
  Sequence(dst.data(), count, offset, slope)

void Sequence(std::vector<float>& dst, unsigned int count, float offset, float slope) {
  SEQUENCE_COUNT_BODY;
}
void Sequence(std::vector<double>& dst, unsigned int count, double offset, double slope) {
  SEQUENCE_COUNT_BODY;
}
void Sequence(std::vector<half>& dst, unsigned int count, float offset, float slope) {
  SEQUENCE_COUNT_BODY;
}

#define SEQUENCE_PRESENT_BODY Sequence(dst.data(), NUMERIX_LEN(dst.size()), offset, slope)

void Sequence(std::vector<float>& dst, float offset, float slope) {
  SEQUENCE_PRESENT_BODY;
}
void Sequence(std::vector<double>& dst, double offset, double slope) {
  SEQUENCE_PRESENT_BODY;
}
void Sequence(std::vector<half>& dst, float offset, float slope) {
  SEQUENCE_PRESENT_BODY;
}

// ---- Tone
// ----------------------------------------------------------------------------------------------

// The checks, and for a magnitude of exactly 0 zeros (a phase argument stays as it was).
#define TONE_CHECKS_AND_ZERO_MAGNITUDE            \
  NUMERIX_RETURN_IF_EMPTY(len);                   \
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);    \
  if (magnitude == 0.0) {                         \
    NUMERIX_CHECK_STATUS(Kernel::Zero(dst, len)); \
    return;                                       \
  }

#define TONE_PHASE_BODY          \
  TONE_CHECKS_AND_ZERO_MAGNITUDE \
  NUMERIX_CHECK_STATUS(Kernel::Tone(dst, len, magnitude, relFreq, phase))

void Tone(double* dst, unsigned int len, double magnitude, double relFreq, double& phase) {
  TONE_PHASE_BODY;
}
void Tone(cd* dst, unsigned int len, double magnitude, double relFreq, double& phase) {
  TONE_PHASE_BODY;
}

// One period over the array from phase 0.
#define TONE_PERIOD_BODY         \
  TONE_CHECKS_AND_ZERO_MAGNITUDE \
  double phase = 0.0;            \
  NUMERIX_CHECK_STATUS(Kernel::Tone(dst, len, magnitude, 1.0 / len, phase))

void Tone(double* dst, unsigned int len, double magnitude) {
  TONE_PERIOD_BODY;
}
void Tone(cd* dst, unsigned int len, double magnitude) {
  TONE_PERIOD_BODY;
}

#define TONE_COUNT_BODY(...) \
  dst.resize(count);         \
  if (count != 0) Tone(dst.data(), count, __VA_ARGS__)

void Tone(std::vector<double>& dst, unsigned int count, double magnitude) {
  TONE_COUNT_BODY(magnitude);
}
void Tone(std::vector<cd>& dst, unsigned int count, double magnitude) {
  TONE_COUNT_BODY(magnitude);
}
void Tone(std::vector<double>& dst, unsigned int count, double magnitude, double relFreq,
          double& phase) {
  TONE_COUNT_BODY(magnitude, relFreq, phase);
}
void Tone(std::vector<cd>& dst, unsigned int count, double magnitude, double relFreq,
          double& phase) {
  TONE_COUNT_BODY(magnitude, relFreq, phase);
}

#define TONE_PRESENT_BODY(...) \
  if (!dst.empty()) Tone(dst.data(), NUMERIX_LEN(dst.size()), __VA_ARGS__)

void Tone(std::vector<double>& dst, double magnitude) {
  TONE_PRESENT_BODY(magnitude);
}
void Tone(std::vector<cd>& dst, double magnitude) {
  TONE_PRESENT_BODY(magnitude);
}
void Tone(std::vector<double>& dst, double magnitude, double relFreq, double& phase) {
  TONE_PRESENT_BODY(magnitude, relFreq, phase);
}
void Tone(std::vector<cd>& dst, double magnitude, double relFreq, double& phase) {
  TONE_PRESENT_BODY(magnitude, relFreq, phase);
}

// ---- SineWave
// ----------------------------------------------------------------------------------------

namespace {

constexpr double kThreeHalfPi = 4.71238898038469;
constexpr double kHalfPi = 1.5707963267948966;

}  // namespace

// sin x = cos(x + 3 pi / 2): the sine phase goes to the tone as phase + 3 pi / 2 and comes back
// with pi / 2 added (both reduced into [0, 2 pi)). No magnitude shortcut: 0 is refused.
void SineWave(double* dst, unsigned int len, double magnitude, double relFreq, double& phase) {
  NUMERIX_RETURN_IF_EMPTY(len);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  double tonePhase = std::fmod(phase + kThreeHalfPi, Kernel::kTwoPi);
  NUMERIX_CHECK_STATUS(Kernel::Tone(dst, len, magnitude, relFreq, tonePhase));
  phase = std::fmod(tonePhase + kHalfPi, Kernel::kTwoPi);
}

void SineWave(double* dst, unsigned int len, double magnitude) {
  NUMERIX_RETURN_IF_EMPTY(len);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  double phase = 0.0;
  SineWave(dst, len, magnitude, 1.0 / len, phase);
}

void SineWave(std::vector<double>& dst, unsigned int count, double magnitude) {
  dst.resize(count);
  SineWave(dst.data(), count, magnitude);
}
void SineWave(std::vector<double>& dst, unsigned int count, double magnitude, double relFreq,
              double& phase) {
  dst.resize(count);
  if (count != 0) SineWave(dst.data(), count, magnitude, relFreq, phase);
}
void SineWave(std::vector<double>& dst, double magnitude) {
  if (!dst.empty()) SineWave(dst.data(), NUMERIX_LEN(dst.size()), magnitude);
}
void SineWave(std::vector<double>& dst, double magnitude, double relFreq, double& phase) {
  if (!dst.empty()) SineWave(dst.data(), NUMERIX_LEN(dst.size()), magnitude, relFreq, phase);
}

// ---- RandGauss, RandUniform
// ---------------------------------------------------------------------------

namespace {

// One process-wide generator per function: the engine and the parameters it was started with.
// A call with other parameters or another seed starts it again. Each call holds the generator's
// lock: calls from several threads then take whole blocks of the one sequence in turn instead of
// corrupting the engine's state (and reading past its state array).
struct Generator {
  std::mutex mutex;
  bool started = false;
  unsigned int seed = 0;
  double a = 0.0;  // mean or low
  double b = 0.0;  // standard deviation or high
  std::mt19937 engine;

  // Whether the call continues the running sequence; else restart it from seed.
  bool Continue(unsigned int newSeed, double newA, double newB) {
    if (started && seed == newSeed && a == newA && b == newB) return true;
    started = true;
    seed = newSeed;
    a = newA;
    b = newB;
    engine.seed(newSeed);
    return false;
  }
};

int CheckGauss(double mean, double stdDev) {
  return std::isfinite(mean) && std::isfinite(stdDev) && stdDev >= 0.0 ? Kernel::kStsNoErr
                                                                       : Kernel::kStsBadArgErr;
}

int CheckUniform(double low, double high) {
  return std::isfinite(low) && std::isfinite(high) && low <= high && std::isfinite(high - low)
             ? Kernel::kStsNoErr
             : Kernel::kStsBadArgErr;
}

}  // namespace

void RandGauss(double* dst, unsigned int* seed, double mean, double stdDev, unsigned int len) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, dst);
  NUMERIX_CHECK_NOT_NULL(Text::kSeedNull, seed);
  NUMERIX_CHECK_STATUS(CheckGauss(mean, stdDev));
  static Generator generator;
  static std::normal_distribution<double> normal(0.0, 1.0);
  const std::lock_guard lock(generator.mutex);
  if (!generator.Continue(*seed, mean, stdDev))
    normal.reset();  // the polar method keeps a second deviate: drop it with the old sequence
  if (len == 0) NUMERIX_CHECK_STATUS(Kernel::kStsSizeErr);
  for (unsigned int i = 0; i < len; ++i) dst[i] = mean + stdDev * normal(generator.engine);
}

void RandGauss(std::vector<double>& dst, unsigned int* seed, double mean, double stdDev) {
  RandGauss(dst.data(), seed, mean, stdDev, NUMERIX_LEN(dst.size()));
}

void RandUniform(double* dst, unsigned int* seed, double low, double high, unsigned int len) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcNull, dst);
  NUMERIX_CHECK_NOT_NULL(Text::kSeedNull, seed);
  NUMERIX_CHECK_STATUS(CheckUniform(low, high));
  static Generator generator;
  const std::lock_guard lock(generator.mutex);
  generator.Continue(*seed, low, high);
  if (len == 0) NUMERIX_CHECK_STATUS(Kernel::kStsSizeErr);
  const double width = high - low;
  // Rounding of low + width x u may reach high itself: the largest value below high instead.
  const double top = low < high ? std::nextafter(high, low) : low;
  for (unsigned int i = 0; i < len; ++i) {
    const double u = std::generate_canonical<double, 53>(generator.engine);
    const double v = low + width * u;
    dst[i] = v < high ? v : top;
  }
}

void RandUniform(std::vector<double>& dst, unsigned int* seed, double low, double high) {
  RandUniform(dst.data(), seed, low, high, NUMERIX_LEN(dst.size()));
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef SEQUENCE_COUNT_BODY
#undef SEQUENCE_POINTER_BODY
#undef SEQUENCE_PRESENT_BODY
#undef TONE_CHECKS_AND_ZERO_MAGNITUDE
#undef TONE_COUNT_BODY
#undef TONE_PERIOD_BODY
#undef TONE_PHASE_BODY
#undef TONE_PRESENT_BODY
