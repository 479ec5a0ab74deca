#pragma once
// The real-time octave-band analyser: a Butterworth band-pass and an RMS detector per band, run in
// decimated stages from the highest band down; its IIR filter and RMS detector; the band-filter
// design.

#include <numerix_export.h>
#include <quarn/math/octave_band.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace Quarn::Math {

// The RMS detector's time weighting: exponential with the time constants of sound level meters
// (F 0.125 s, S 1 s, I 0.035 s), or the plain mean square of each block.
enum class DetectorType : int {
  Fast = 0,
  Slow = 1,
  Impulse = 2,
  Linear = 3,
};

// An IIR filter whose state carries from one block to the next.
template <class T>
class NUMERIX_EXPORT IIRFilter {
 public:
  IIRFilter();

  // taps: b0 ... bN then a0 ... aN (order N = count / 2 - 1), run in transposed direct form.
  // Texts: "The tap pointer is null", "The tap size is equal 0", "The tap size must be even";
  // a0 = 0: Math::Ipp::Exception. The state starts at zero.
  void Create(const T* taps, unsigned count);
  // A cascade of second-order sections, six values each (b0 b1 b2 a0 a1 a2): the form that stays
  // accurate at high orders. Texts: "The tap pointer is null", "The tap size is equal 0".
  void CreateSections(const T* sections, unsigned sectionCount);
  // src and dst may be the same array. "The src or dst pointer is null".
  void Filter(const T* src, T* dst, unsigned n);
  // Zeroes the state, keeping the design.
  void Reset();

 private:
  struct Section {
    unsigned order;
    std::vector<T> b;  // normalised by a0
    std::vector<T> a;  // normalised by a0; a[0] = 1
    std::vector<T> z;  // order states
  };
  std::vector<T> taps_;
  std::vector<Section> sections_;
};

extern template class IIRFilter<double>;

// The running RMS value of a signal seen block by block.
template <class T>
class NUMERIX_EXPORT RMSDetector {
 public:
  RMSDetector();
  // fs: the rate of the signal it sees ("The fs is equal 0"); a detector type outside the four:
  // "The detector type is invalid". Starts empty.
  void Init(DetectorType detector, double fs);
  // Takes in n values (n = 0 only reads) and returns the RMS value: for the exponential kinds the
  // time-weighted root mean square, for Linear the RMS of this block. "The values pointer is null".
  T Calc(const T* values, unsigned n);
  // Empties the accumulated value.
  void Reset();

 private:
  friend class Octave;

  // Calc of a block of n values taken in pieces (the analyser filters its bands piece by piece):
  // Start(n), then Accumulate for the pieces in order (first: the index in the block of the
  // piece's first value, every stride-th value of values taken), then Finish(n) gives what
  // Calc gives for the whole block, bit for bit.
  void Start(unsigned n);
  void Accumulate(const T* values, std::size_t stride, unsigned count, unsigned first);
  T Finish(unsigned n);

  struct Record {
    bool active;
    DetectorType kind;
    double tau;
    std::vector<T> weights;  // of the last block length
    T accumulator;
  };
  DetectorType selected_;
  Record records_[4];
  double fs_;
  T blockSum_{};
};

extern template class RMSDetector<double>;

// Measures a continuous signal in a range of bands. Every band has its own Butterworth band-pass
// and RMS detector; bands far below the rate are filtered after the signal has been decimated by a
// whole factor, in stages. Filter, decimator and detector states carry over between Calc calls, so
// consecutive blocks of a stream are analysed as one signal; copies share their stages (and so
// their states). One thread at a time.
class NUMERIX_EXPORT Octave {
 public:
  Octave();
  Octave(const Octave& other);
  Octave& operator=(const Octave& other);
  Octave(Octave&& other) noexcept;
  Octave& operator=(Octave&& other) noexcept;
  ~Octave();

  // order: the band filters' order, 1 to 12. The highest band's centre above 2 fs: "Invalid
  // sampling rate or octave band"; design errors of the bands (for instance "The fs is too small
  // to create octave coeff") propagate. A failed Create leaves the object not initialised.
  void Create(const OctaveRange& range, DetectorType detector, double fs, int order);

  // One block: dst[0] is the range's lowest band. Texts: "The src or dst pointer is null", "The
  // src size is equal 0", "The dst size is too small" (below the band count), "The octave object
  // is not initialized yet". Bands of a decimated stage keep their value (0 at first) until a
  // whole input group reaches them.
  void Calc(const double* src, unsigned n, double* dst, unsigned dstLen);
  void operator()(const double* src, unsigned n, double* dst, unsigned dstLen);
  // dst resized to the band count.
  void Calc(const std::vector<double>& src, std::vector<double>& dst);
  void operator()(const std::vector<double>& src, std::vector<double>& dst);

  // Empties every filter, decimator and detector state, keeping the design.
  void Reset();
  void Release();
  OctaveRange GetOctaveRange() const;

  // A stage decimating by factor starts at rate fs: factor > 1, fs >= 20 and (int)fs divisible by
  // factor.
  static bool IsNewStage(int factor, double fs);

 private:
  struct Stage;
  bool initialised_;
  OctaveRange range_;
  std::vector<std::shared_ptr<Stage>> stages_;
  std::vector<double> work_;
};

// One band's Butterworth (kind other than 1) or Chebyshev I (kind 1, 0.1 dB ripple) band-pass at
// rate fs, corners placed so that the band edges meet: 2 order + 1 numerator then as many
// denominator values. Texts: "The fs is equal 0", "The order is less 1 or more than 12", "The fs is
// too small to create octave coeff" (centre above fs / 2), and the design's own.
NUMERIX_EXPORT void OctaveCoeff(double* dst, unsigned n, double fs, const OctaveBand& band,
                                int order, int kind);
// dst resized to 4 order + 2.
NUMERIX_EXPORT void OctaveCoeff(std::vector<double>& dst, double fs, const OctaveBand& band,
                                int order, int kind);

}  // namespace Quarn::Math
