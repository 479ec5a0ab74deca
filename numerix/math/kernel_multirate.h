#pragma once
// Kernel of the multirate FIR: up-sampling by zero insertion, FIR filtering and down-sampling in
// one polyphase pass, so that no inserted zero is multiplied and no dropped sample is computed.
//
// The model it computes: input sample k lands at k x up + upPhase of the up-sampled stream u (zeros
// between), y = taps * u (causal convolution), and output o is y[o x down + downPhase]. One
// iteration takes down inputs and gives up outputs. The kernel keeps no stream state: the caller
// passes a line that starts with the last History() inputs before the new ones (oldest first),
// and keeps the last History() samples of the line for the next call.

#include "kernel.h"

#include <cstddef>
#include <vector>

namespace Quarn::Math::Kernel {

template <class T>
class PolyphaseFir {
 public:
  // taps: count coefficients, every one multiplied by gain. upPhase below up and downPhase below
  // down, else kStsRangeErr; a count, up or down of 0: kStsSizeErr. Allocates (once per design).
  int Init(const double* taps, std::size_t count, unsigned up, unsigned upPhase, unsigned down,
           unsigned downPhase, double gain) {
    if (taps == nullptr) return kStsNullPtrErr;
    if (count == 0 || up == 0 || down == 0) return kStsSizeErr;
    if (upPhase >= up || downPhase >= down) return kStsRangeErr;
    up_ = up;
    down_ = down;
    history_ = (count + up - 1) / up;
    // Sub-filter p holds taps p, p + up, p + 2 up, ... reversed, so that it runs over the line
    // from the oldest input to the newest; short sub-filters are padded with zeros in front.
    subFilters_.assign(static_cast<std::size_t>(up) * history_, 0.0);
    for (unsigned p = 0; p < up; ++p) {
      double* sub = subFilters_.data() + static_cast<std::size_t>(p) * history_;
      for (std::size_t j = 0; j < history_; ++j) {
        const std::size_t tap = p + (history_ - 1 - j) * up;
        sub[j] = tap < count ? taps[tap] * gain : 0.0;
      }
    }
    // Output j of an iteration: its sub-filter and the line index (relative to the iteration's
    // first line sample) of the oldest input it reads. The newest input it reads is
    // floor((j down + downPhase - upPhase) / up), which is at least -1 (the last history sample).
    outputs_.resize(up);
    for (unsigned j = 0; j < up; ++j) {
      const long long r =
          static_cast<long long>(j) * down + downPhase - static_cast<long long>(upPhase);
      const long long newest = r >= 0 ? r / up : -((-r + up - 1) / up);
      outputs_[j].phase = static_cast<unsigned>(r - newest * static_cast<long long>(up));
      outputs_[j].first = static_cast<std::size_t>(newest + 1);
    }
    return kStsNoErr;
  }

  std::size_t History() const noexcept { return history_; }
  unsigned Up() const noexcept { return up_; }
  unsigned Down() const noexcept { return down_; }

  // line: History() + iterations x down samples; dst: iterations x up samples (not the line).
  void Run(const T* NUMERIX_RESTRICT line, std::size_t iterations,
           T* NUMERIX_RESTRICT dst) const noexcept {
    for (std::size_t i = 0; i < iterations; ++i) {
      const T* base = line + i * down_;
      for (unsigned j = 0; j < up_; ++j) {
        const Output& out = outputs_[j];
        *dst++ = Dot(base + out.first,
                     subFilters_.data() + static_cast<std::size_t>(out.phase) * history_);
      }
    }
  }

 private:
  struct Output {
    unsigned phase;
    std::size_t first;
  };

  // Four partial sums, so that the additions overlap (the sum order is fixed: results depend on
  // the data only).
  T Dot(const T* NUMERIX_RESTRICT x, const double* NUMERIX_RESTRICT h) const noexcept {
    T s0{}, s1{}, s2{}, s3{};
    std::size_t j = 0;
    for (; j + 4 <= history_; j += 4) {
      s0 += x[j] * h[j];
      s1 += x[j + 1] * h[j + 1];
      s2 += x[j + 2] * h[j + 2];
      s3 += x[j + 3] * h[j + 3];
    }
    for (; j < history_; ++j) s0 += x[j] * h[j];
    return (s0 + s1) + (s2 + s3);
  }

  unsigned up_ = 1;
  unsigned down_ = 1;
  std::size_t history_ = 0;
  std::vector<double> subFilters_;
  std::vector<Output> outputs_;
};

}  // namespace Quarn::Math::Kernel
