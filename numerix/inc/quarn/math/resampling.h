#pragma once
// Resampling: the streaming multirate FIR resampler by up/down, one period of a periodic signal to
// a given number of points, up-sampling by a real factor with carried state, and decimation.
//
// Errors: std::invalid_argument with the fixed texts below, std::logic_error for a resampler used
// before Create, Math::Ipp::Exception for a phase outside its factor; all carry the throwing
// function, file and line.

#include <numerix_export.h>
#include <quarn/math/collector.h>

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace Quarn::Math {

class Octave;

namespace Detail {
template <class T>
struct MultirateFilter;
}  // namespace Detail

// Resamples a stream by up/down with a Hann-windowed low-pass FIR in polyphase form. Blocks of any
// length: the inputs that do not fill a whole group of `down` samples wait for the next call, and
// the filter's delay line carries over, so a stream cut into blocks gives the same output as in one
// piece. The output is scaled by up (the gain lost to zero insertion).
template <class T>
class NUMERIX_EXPORT Resampling {
 public:
  Resampling();
  Resampling(const Resampling& other);
  Resampling& operator=(const Resampling& other);
  Resampling(Resampling&& other) noexcept;
  Resampling& operator=(Resampling&& other) noexcept;
  ~Resampling();

  // taps: FIR length (at least 6); nyquist: the low-pass corner as a fraction of the up-sampled
  // rate (the input rate times up: the filter runs on the zero-stuffed stream), in (0, 0.5], so
  // 0.5 / max(up, down) stays below both the input's and the output's Nyquist frequency; phases:
  // where the first input lands in the up-sampled stream (below up) and which filtered sample is
  // the first output (below down). Texts: "The up factor is equal 0",
  // "The down factor is equal 0", "The tap size is less or equal 5",
  // "The nyquist is less equal 0 or greater than 0.5". up = down = 1 designs nothing: Resample
  // then copies. Creating again re-plans and empties the stream state.
  void Create(unsigned up, unsigned down, int taps, double nyquist, int upPhase, int downPhase);

  // Resamples one block. dstLen: the capacity of dst on entry (at least (held + len) x up / down,
  // else "The dst size is too small for resampling size"), the number of outputs on return. src
  // and dst may be the same array. Returns false while the filter is still filling its delay
  // line (the first (taps + up - 1) / up outputs after Create), true from then on.
  bool Resample(const T* src, unsigned len, T* dst, unsigned& dstLen);

  // Fills the delay line ((taps + up - 1) / up samples, oldest first, else "The delay line size is
  // not correct"); the output then counts as settled.
  void SetDelayLine(const T* values, unsigned n);
  void SetDelayLine(const std::vector<T>& values);

 private:
  friend class Octave;
  // Empties the stream state (held samples, delay line, start-up count), keeping the design.
  void Reset();
  // Inputs held for the next call.
  unsigned Held() const;

  unsigned up_;
  unsigned down_;
  int taps_;
  unsigned startup_;
  Collector<T> collector_;
  std::vector<T> delayLine_;
  std::vector<T> work_;
  std::unique_ptr<Detail::MultirateFilter<T>> filter_;
};

extern template class Resampling<double>;
extern template class Resampling<std::complex<double>>;

// Brings one period of a periodic signal to a given number of points: a longer period is first
// decimated by an anti-alias FIR (the period's own repetition fills the filter's delay line, so the
// result has no start-up), a shorter one is interpolated linearly with the period closed.
template <class T>
class NUMERIX_EXPORT CycleResampling {
 public:
  CycleResampling();
  // size: the output points ("The cycle size is equal 0"); taps: the anti-alias FIR length.
  void Create(unsigned cycleSize, unsigned taps);
  // len samples of one period to the cycle size. "The src or dst pointer is null";
  // dstLen below the cycle size: "The dst size is less cycle size".
  void Resample(const T* src, unsigned len, T* dst, unsigned dstLen);
  // dst resized to the cycle size; an empty src: "The src is empty".
  void Resample(const std::vector<T>& src, std::vector<T>& dst);

 private:
  unsigned cycleSize_;
  unsigned taps_;
  std::vector<T> output_;
  std::vector<T> delayLine_;
  std::vector<T> input_;
  Resampling<T> resampling_;
};

extern template class CycleResampling<double>;
extern template class CycleResampling<std::complex<double>>;

// One period of len samples to size points (a CycleResampling with 101 taps).
NUMERIX_EXPORT void CycleResample(const double* src, unsigned len, double* dst, unsigned size);
NUMERIX_EXPORT void CycleResample(const std::complex<double>* src, unsigned len,
                                  std::complex<double>* dst, unsigned size);
NUMERIX_EXPORT void CycleResample(const std::vector<double>& src, unsigned size,
                                  std::vector<double>& dst);
NUMERIX_EXPORT void CycleResample(const std::vector<std::complex<double>>& src, unsigned size,
                                  std::vector<std::complex<double>>& dst);

// Up-sampling by a real factor > 1 by linear interpolation, streaming: output i of a block lies at
// input position i / factor - phase (0 is src[0]; between -1 and 0 it interpolates from `last`,
// the previous block's last sample). A block gives floor((n - 1 + phase) x factor) + 1 outputs;
// phase and last are updated so that the next block continues the same time grid: a stream cut
// into blocks gives the same output as in one piece.
// Texts: "The src or dst pointer is null", "The src and dst are the same", "The src size is equal
// 0", "The factor is less or equal 1", "The phase is less than 0 or greater equal factor" (phase
// outside [0, 1]), "The dst size is too small" (dstLen is the capacity on entry, the count on
// return).
NUMERIX_EXPORT void SampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen,
                             double factor, double& phase, double& last);
NUMERIX_EXPORT void SampleUp(const std::complex<double>* src, unsigned n, std::complex<double>* dst,
                             unsigned& dstLen, double factor, double& phase,
                             std::complex<double>& last);
// Phase 0 and last 0: the first output is src[0].
NUMERIX_EXPORT void SampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen,
                             double factor);
NUMERIX_EXPORT void SampleUp(const std::complex<double>* src, unsigned n, std::complex<double>* dst,
                             unsigned& dstLen, double factor);
// dst resized to the output count; an empty src gives an empty dst; src and dst the same vector:
// "The src and dst are the same".
NUMERIX_EXPORT void SampleUp(const std::vector<double>& src, std::vector<double>& dst,
                             double factor, double& phase, double& last);
NUMERIX_EXPORT void SampleUp(const std::vector<std::complex<double>>& src,
                             std::vector<std::complex<double>>& dst, double factor, double& phase,
                             std::complex<double>& last);
NUMERIX_EXPORT void SampleUp(const std::vector<double>& src, std::vector<double>& dst,
                             double factor);
NUMERIX_EXPORT void SampleUp(const std::vector<std::complex<double>>& src,
                             std::vector<std::complex<double>>& dst, double factor);

// As SampleUp, picking samples instead of interpolating: the sample before the output position
// while the distance to it is below factor / 2, else the sample after it (so from a factor of 2 on
// every input sample is held).
NUMERIX_EXPORT void PeakSampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen,
                                 double factor, double& phase, double& last);
NUMERIX_EXPORT void PeakSampleUp(const double* src, unsigned n, double* dst, unsigned& dstLen,
                                 double factor);
NUMERIX_EXPORT void PeakSampleUp(const std::vector<double>& src, std::vector<double>& dst,
                                 double factor, double& phase, double& last);
NUMERIX_EXPORT void PeakSampleUp(const std::vector<double>& src, std::vector<double>& dst,
                                 double factor);

// Keeps every factor-th sample from index phase; phase becomes the index in the next block.
// dst must hold (n + factor - phase - 1) / factor samples (dstLen on entry, else "The dst size is
// too small"); dstLen becomes the count. Texts: "The src or dst pointer is null", "The src size is
// equal 0", "The factor is less or equal 1", "The phase is less than 0 or greater equal factor".
NUMERIX_EXPORT void SampleDown(const double* src, unsigned n, double* dst, unsigned& dstLen,
                               int factor, int& phase);
NUMERIX_EXPORT void SampleDown(const std::complex<double>* src, unsigned n,
                               std::complex<double>* dst, unsigned& dstLen, int factor, int& phase);
NUMERIX_EXPORT void SampleDown(const double* src, unsigned n, double* dst, unsigned& dstLen,
                               int factor);
NUMERIX_EXPORT void SampleDown(const std::complex<double>* src, unsigned n,
                               std::complex<double>* dst, unsigned& dstLen, int factor);
// dst resized to the count; an empty src gives an empty dst; the same vector as src and dst:
// "The src and dst are the same".
NUMERIX_EXPORT void SampleDown(const std::vector<double>& src, std::vector<double>& dst, int factor,
                               int& phase);
NUMERIX_EXPORT void SampleDown(const std::vector<std::complex<double>>& src,
                               std::vector<std::complex<double>>& dst, int factor, int& phase);
NUMERIX_EXPORT void SampleDown(const std::vector<double>& src, std::vector<double>& dst,
                               int factor);
NUMERIX_EXPORT void SampleDown(const std::vector<std::complex<double>>& src,
                               std::vector<std::complex<double>>& dst, int factor);

}  // namespace Quarn::Math
