// Running integrals and derivatives of sampled signals, block by block.

#include "checks.h"

#include <quarn/math/integration.h>

#include <algorithm>
#include <array>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

constexpr char kDtNotPositive[] = "The dt is equal or less 0";

// A running integral over a sliding window of K + 1 samples: each new sample adds the weighted sum
// of the window ending at it times `scale`.
template <std::size_t K>
void SlidingIntegrate(const double* src, double* dst, unsigned int n, double scale,
                      const std::array<double, K + 1>& weights,
                      std::pair<double, std::vector<double>>& state) {
  std::array<double, K + 1> window{};
  std::copy(state.second.begin(), state.second.end(), window.begin());
  double integral = state.first;
  for (unsigned int i = 0; i < n; ++i) {
    window[K] = src[i];
    double sum = 0.0;
    for (std::size_t j = 0; j <= K; ++j) sum += weights[j] * window[j];
    integral += sum * scale;
    dst[i] = integral;
    std::copy(window.begin() + 1, window.end(), window.begin());
  }
  state.first = integral;
  std::copy(window.begin(), window.begin() + K, state.second.begin());
}

}  // namespace

#define INTEGRATE_CHECKS                               \
  NUMERIX_RETURN_IF_EMPTY(n);                          \
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst); \
  NUMERIX_REQUIRE(dt > 0.0, kDtNotPositive)

void TrapezoidIntegrate(const double* src, double* dst, unsigned int n, double dt,
                        std::pair<double, double>& state) {
  INTEGRATE_CHECKS;
  double integral = state.first;
  double previous = state.second;
  const double half = 0.5 * dt;
  for (unsigned int i = 0; i < n; ++i) {
    integral += (src[i] + previous) * half;
    previous = src[i];
    dst[i] = integral;
  }
  state = {integral, previous};
}

void TrapezoidIntegrate(const double* src, double* dst, unsigned int n, double dt) {
  std::pair<double, double> state{0.0, 0.0};
  TrapezoidIntegrate(src, dst, n, dt, state);
}

void TrapezoidIntegrate(const std::vector<double>& src, std::vector<double>& dst, double dt,
                        std::pair<double, double>& state) {
  dst.resize(src.size());
  if (!src.empty()) TrapezoidIntegrate(src.data(), dst.data(), NUMERIX_LEN(src.size()), dt, state);
}

void TrapezoidIntegrate(const std::vector<double>& src, std::vector<double>& dst, double dt) {
  dst.resize(src.size());
  if (!src.empty()) TrapezoidIntegrate(src.data(), dst.data(), NUMERIX_LEN(src.size()), dt);
}

void SimpsonIntegrate(const double* src, double* dst, unsigned int n, double dt,
                      std::pair<double, std::vector<double>>& state) {
  INTEGRATE_CHECKS;
  NUMERIX_REQUIRE(state.second.size() == 3, Text::kSrc1Src2NotSameSize);
  SlidingIntegrate<3>(src, dst, n, dt / 8.0, {1.0, 3.0, 3.0, 1.0}, state);
}

void BooleIntegrate(const double* src, double* dst, unsigned int n, double dt,
                    std::pair<double, std::vector<double>>& state) {
  INTEGRATE_CHECKS;
  NUMERIX_REQUIRE(state.second.size() == 4, Text::kSrc1Src2NotSameSize);
  SlidingIntegrate<4>(src, dst, n, dt / 90.0, {7.0, 32.0, 12.0, 32.0, 7.0}, state);
}

void SimpsonIntegrate(const std::vector<double>& src, std::vector<double>& dst, double dt,
                      std::pair<double, std::vector<double>>& state) {
  dst.resize(src.size());
  if (!src.empty()) SimpsonIntegrate(src.data(), dst.data(), NUMERIX_LEN(src.size()), dt, state);
}

void BooleIntegrate(const std::vector<double>& src, std::vector<double>& dst, double dt,
                    std::pair<double, std::vector<double>>& state) {
  dst.resize(src.size());
  if (!src.empty()) BooleIntegrate(src.data(), dst.data(), NUMERIX_LEN(src.size()), dt, state);
}

void NumericDifference(const double* src, double* dst, unsigned int n, double dt) {
  INTEGRATE_CHECKS;
  if (n == 1) {
    dst[0] = 0.0;
    return;
  }
  // The end values are taken first and the previous sample is kept aside, so dst may equal src.
  const double first = (src[1] - src[0]) / dt;
  const double last = (src[n - 1] - src[n - 2]) / dt;
  const double twiceDt = 2.0 * dt;
  double previous = src[0];
  for (unsigned int i = 1; i + 1 < n; ++i) {
    const double current = src[i];
    dst[i] = (src[i + 1] - previous) / twiceDt;
    previous = current;
  }
  dst[n - 1] = last;
  dst[0] = first;
}

void NumericDifference(const double* src, double* dst, unsigned int n, double dt,
                       std::pair<double, double>& state) {
  INTEGRATE_CHECKS;
  double previous = state.second;
  double derivative = state.first;
  for (unsigned int i = 0; i < n; ++i) {
    const double sample = src[i];
    derivative = (sample - previous) / dt;
    previous = sample;
    dst[i] = derivative;
  }
  state = {derivative, previous};
}

void NumericDifference(const std::vector<double>& src, std::vector<double>& dst, double dt) {
  dst.resize(src.size());
  if (!src.empty()) NumericDifference(src.data(), dst.data(), NUMERIX_LEN(src.size()), dt);
}

void NumericDifference(const std::vector<double>& src, std::vector<double>& dst, double dt,
                       std::pair<double, double>& state) {
  dst.resize(src.size());
  if (!src.empty()) NumericDifference(src.data(), dst.data(), NUMERIX_LEN(src.size()), dt, state);
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef INTEGRATE_CHECKS
