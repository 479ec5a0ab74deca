// The octave-band analyser: band-filter design, the IIR filter and RMS detector it runs per band,
// and the decimated stages.

#include "checks.h"
#include "kernel_iir.h"
#include "matlab/butterworth.h"

#include <quarn/math/filter_design.h>
#include <quarn/math/filter_type.h>
#include <quarn/math/octave.h>
#include <quarn/math/resampling.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

constexpr char kTapNull[] = "The tap pointer is null";
constexpr char kTapSizeZero[] = "The tap size is equal 0";
constexpr char kTapSizeOdd[] = "The tap size must be even";
constexpr char kFsZero[] = "The fs is equal 0";
constexpr char kValuesNull[] = "The values pointer is null";
constexpr char kDetectorInvalid[] = "The detector type is invalid";
constexpr char kOrderOutOfRange[] = "The order is less 1 or more than 12";
constexpr char kFsTooSmallForBand[] = "The fs is too small to create octave coeff";
constexpr char kSamplingRateZero[] = "Sampling rate equals 0";
constexpr char kInvalidRateOrBand[] = "Invalid sampling rate or octave band";
constexpr char kNotInitialized[] = "The octave object is not initialized yet";

constexpr double kTimeConstants[4] = {0.125, 1.0, 0.035, 0.0};

// The decimator in front of a stage: a 100-tap low-pass at the new Nyquist frequency.
constexpr int kStageTaps = 100;

bool IsKnown(DetectorType type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t <= 3;
}

// The band-pass corners of a band's filter for the given order: placed so that neighbouring bands'
// responses cross at the band edges.
std::pair<double, double> BandCorners(const OctaveBand& band, int order) {
  const double theta = (std::numbers::pi / 2.0) / order;
  const double g = theta / std::sin(theta);
  const double fm = band.GetBaseFreq();
  const auto [lower, upper] = band.GetEdgeFreq();
  switch (band.GetOctaveType()) {
    case OctaveType::ThirdOctave:
    case OctaveType::TwelfthOctave: {
      const double q = g * fm / (upper - lower);
      const double alpha = (1.0 + std::sqrt(1.0 + 4.0 * q * q)) / (2.0 * q);
      return {fm / alpha, fm * alpha};
    }
    case OctaveType::Octave: {
      const double alpha = (1.0 + std::sqrt(1.0 + 8.0 * g * g)) / (4.0 * g);
      return {lower / alpha, upper * alpha};
    }
    default:
      return {0.0, 0.0};
  }
}

// The same Butterworth band-pass as the (b, a) design, as second-order sections: the prototype's
// poles moved to the band (two per pole) and through the bilinear transform, zeros at z = 1 and
// z = -1, each section scaled to unit gain at the centre. Expanding the 2 x order poles into one
// polynomial loses them to rounding for narrow bands at high orders; the sections keep them.
std::vector<double> BandPassSections(double fs, double fc1, double fc2, int order) {
  using C = std::complex<double>;
  const double pi = std::numbers::pi;
  // Pre-warped corners of a design at rate 2 (the bilinear transform's own scale).
  const double u1 = 4.0 * std::tan(pi * (fc1 / (fs / 2.0)) / 2.0);
  const double u2 = 4.0 * std::tan(pi * (fc2 / (fs / 2.0)) / 2.0);
  const double bw = u2 - u1;
  const double wo = std::sqrt(u1 * u2);
  const auto bilinear = [](C s) { return (4.0 + s) / (4.0 - s); };

  std::vector<double> sections;
  const auto add = [&](C z1, C z2) {
    const double a1 = -(z1 + z2).real();
    const double a2 = (z1 * z2).real();
    sections.insert(sections.end(), {1.0, 0.0, -1.0, 1.0, a1, a2});
  };
  const auto prototype = Matlab::butterworth_prototype(order);
  const auto& poles = prototype.get<1>();
  // The prototype lists conjugate pairs first, then -1 for an odd order.
  std::size_t i = 0;
  for (; i + 1 < poles.size(); i += 2) {
    const C pb = poles(i) * bw;
    const C root = std::sqrt(pb * pb - 4.0 * wo * wo);
    const C z1 = bilinear((pb + root) / 2.0);
    const C z2 = bilinear((pb - root) / 2.0);
    add(z1, std::conj(z1));
    add(z2, std::conj(z2));
  }
  if (i < poles.size()) {
    const C pb = poles(i) * bw;
    const C root = std::sqrt(pb * pb - 4.0 * wo * wo);
    add(bilinear((pb + root) / 2.0), bilinear((pb - root) / 2.0));
  }

  // Unit gain at the centre w0 = 2 atan(wo / 4), every section on its own; the sign of the
  // product is that of the single-polynomial design (+1 at the centre).
  const double w0 = 2.0 * std::atan2(wo, 4.0);
  const C e = std::polar(1.0, -w0);
  C total = 1.0;
  for (std::size_t s = 0; s < sections.size(); s += 6) {
    double* c = sections.data() + s;
    const C h = (c[0] + c[1] * e + c[2] * e * e) / (c[3] + c[4] * e + c[5] * e * e);
    const double scale = 1.0 / std::abs(h);
    c[0] *= scale;
    c[1] *= scale;
    c[2] *= scale;
    total *= h * scale;
  }
  if (total.real() < 0 && !sections.empty()) {
    sections[0] = -sections[0];
    sections[2] = -sections[2];
  }
  return sections;
}

// The whole factor by which the signal may be decimated before a band with this upper edge is
// filtered: by 2 for the highest band while it lies below fs / 16, by 4 for the others while they
// lie below fs / 32, and never below 40 Hz (80 Hz) or where the rate is no multiple of the step.
int CalcDownSampleFactor(double fs, double upper, bool first) {
  NUMERIX_REQUIRE(fs != 0, kSamplingRateZero);
  const double c = first ? 16.0 : 32.0;
  const int f = first ? 2 : 4;
  const double t = first ? 40.0 : 80.0;
  int d = 1;
  if (upper < fs / c) {
    double e = fs;
    while (true) {
      if (e < t || static_cast<long long>(e) % f != 0) break;
      e /= f;
      d *= f;
      if (!(upper < e / c)) break;
    }
  }
  return d;
}

}  // namespace

// The bank is a member of Octave::Stage, so its type has the library's own linkage, not a file's.
namespace OctaveDetail {

// The band filters of one stage, all of the same order and so of the same number of sections, run
// side by side over the stage's signal (see Kernel::IirSectionLanes): in passes of up to
// kIirMaxLanes bands, each pass with its coefficients and states in lane layout.
class SectionBank {
 public:
  // sections: six values per section (b0 b1 b2 a0 a1 a2), the same count for every band.
  void Add(const std::vector<double>& sections) {
    bands_.push_back(sections);
    passes_.clear();
  }

  // Filters the next n samples of the stream for every band; Output(k) then holds band k's.
  void Filter(const double* src, std::size_t n) {
    if (passes_.empty()) Build();
    for (Pass& pass : passes_) {
      pass.out.resize(n * pass.lanes);
      Kernel::IirSectionLanes(pass.coeffs.data(), pass.state.data(), pass.lanes, sectionCount_, src,
                              pass.out.data(), n);
    }
  }

  // Band k's last filtered samples: every Stride(k)-th value from Output(k).
  const double* Output(std::size_t k) const {
    return passes_[k / Kernel::kIirMaxLanes].out.data() + k % Kernel::kIirMaxLanes;
  }
  std::size_t Stride(std::size_t k) const { return passes_[k / Kernel::kIirMaxLanes].lanes; }

  void Reset() {
    for (Pass& pass : passes_) std::fill(pass.state.begin(), pass.state.end(), 0.0);
  }

 private:
  struct Pass {
    std::size_t lanes = 0;  // even; a lane beyond the bands has zero coefficients
    std::vector<double> coeffs;
    std::vector<double> state;
    std::vector<double> out;
  };

  // The lane layout, coefficients normalised by a0 as IIRFilter normalises them.
  void Build() {
    sectionCount_ = bands_.empty() ? 0 : bands_.front().size() / 6;
    for (std::size_t first = 0; first < bands_.size(); first += Kernel::kIirMaxLanes) {
      const std::size_t count = std::min(Kernel::kIirMaxLanes, bands_.size() - first);
      Pass pass;
      pass.lanes = (count + 1) / 2 * 2;
      pass.coeffs.assign(5 * sectionCount_ * pass.lanes, 0.0);
      pass.state.assign(2 * sectionCount_ * pass.lanes, 0.0);
      for (std::size_t lane = 0; lane < count; ++lane) {
        const std::vector<double>& band = bands_[first + lane];
        for (std::size_t s = 0; s < sectionCount_; ++s) {
          const double* c = band.data() + 6 * s;
          const double values[5] = {c[0] / c[3], c[1] / c[3], c[2] / c[3], c[4] / c[3],
                                    c[5] / c[3]};
          for (std::size_t k = 0; k < 5; ++k)
            pass.coeffs[(5 * s + k) * pass.lanes + lane] = values[k];
        }
      }
      passes_.push_back(std::move(pass));
    }
  }

  std::vector<std::vector<double>> bands_;
  std::size_t sectionCount_ = 0;
  std::vector<Pass> passes_;
};

}  // namespace OctaveDetail

using OctaveDetail::SectionBank;

// ---- IIRFilter
// --------------------------------------------------------------------------------------

template <class T>
IIRFilter<T>::IIRFilter() = default;

template <class T>
void IIRFilter<T>::Create(const T* taps, unsigned count) {
  NUMERIX_CHECK_NOT_NULL(kTapNull, taps);
  NUMERIX_REQUIRE(count != 0, kTapSizeZero);
  NUMERIX_REQUIRE(count % 2 == 0, kTapSizeOdd);
  const unsigned order = count / 2 - 1;
  const T a0 = taps[order + 1];
  if (a0 == T{}) NUMERIX_CHECK_STATUS(Kernel::kStsDivByZeroErr);
  sections_.clear();
  taps_.assign(taps, taps + count);
  Section s{order, {}, {}, std::vector<T>(order, T{})};
  for (unsigned k = 0; k <= order; ++k) {
    s.b.push_back(taps[k] / a0);
    s.a.push_back(taps[order + 1 + k] / a0);
  }
  sections_.push_back(std::move(s));
}

template <class T>
void IIRFilter<T>::CreateSections(const T* sections, unsigned sectionCount) {
  NUMERIX_CHECK_NOT_NULL(kTapNull, sections);
  NUMERIX_REQUIRE(sectionCount != 0, kTapSizeZero);
  for (unsigned k = 0; k < sectionCount; ++k)
    if (sections[6 * k + 3] == T{}) NUMERIX_CHECK_STATUS(Kernel::kStsDivByZeroErr);
  sections_.clear();
  taps_.assign(sections, sections + 6 * static_cast<std::size_t>(sectionCount));
  for (unsigned k = 0; k < sectionCount; ++k) {
    const T* c = sections + 6 * static_cast<std::size_t>(k);
    sections_.push_back(Section{2,
                                {c[0] / c[3], c[1] / c[3], c[2] / c[3]},
                                {1.0, c[4] / c[3], c[5] / c[3]},
                                std::vector<T>(2, T{})});
  }
}

template <class T>
void IIRFilter<T>::Filter(const T* src, T* dst, unsigned n) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  if (n == 0) return;
  const T* in = src;
  for (Section& s : sections_) {
    if (s.order == 2)
      Kernel::IirSection(s.b.data(), s.a.data(), s.z.data(), in, dst, n);
    else
      Kernel::IirDirectForm(s.b.data(), s.a.data(), s.z.data(), s.order, in, dst, n);
    in = dst;
  }
  if (sections_.empty() && src != dst) std::copy(src, src + n, dst);
}

template <class T>
void IIRFilter<T>::Reset() {
  for (Section& s : sections_) std::fill(s.z.begin(), s.z.end(), T{});
}

template class IIRFilter<double>;

// ---- RMSDetector
// ------------------------------------------------------------------------------------

template <class T>
RMSDetector<T>::RMSDetector() : selected_(DetectorType::Linear), records_{}, fs_(0.0) {}

template <class T>
void RMSDetector<T>::Init(DetectorType detector, double fs) {
  NUMERIX_REQUIRE(fs != 0, kFsZero);
  NUMERIX_REQUIRE(IsKnown(detector), kDetectorInvalid);
  for (int k = 0; k < 4; ++k)
    records_[k] = Record{false, static_cast<DetectorType>(k), kTimeConstants[k], {}, T{}};
  selected_ = detector;
  records_[static_cast<int>(detector)].active = true;
  fs_ = fs;
}

template <class T>
void RMSDetector<T>::Reset() {
  for (Record& r : records_) {
    r.weights.clear();
    r.accumulator = T{};
  }
}

template <class T>
T RMSDetector<T>::Calc(const T* values, unsigned n) {
  NUMERIX_CHECK_NOT_NULL(kValuesNull, values);
  Start(n);
  Accumulate(values, 1, n, 0);
  return Finish(n);
}

template <class T>
void RMSDetector<T>::Start(unsigned n) {
  Record& r = records_[static_cast<int>(selected_)];
  blockSum_ = T{};
  if (n > 0 && selected_ != DetectorType::Linear && r.weights.size() != n) {
    // The newest sample weighs 1; older ones decay with the time constant.
    const double scale = r.tau * fs_;  // the time constant in samples
    r.weights.resize(n);
    for (unsigned j = 0; j < n; ++j)
      r.weights[j] = std::exp((static_cast<double>(j) - (n - 1.0)) / scale);
  }
}

template <class T>
void RMSDetector<T>::Accumulate(const T* values, std::size_t stride, unsigned count,
                                unsigned first) {
  T sum = blockSum_;
  if (selected_ == DetectorType::Linear) {
    for (unsigned j = 0; j < count; ++j) {
      const T v = values[j * stride];
      sum += v * v;
    }
  } else {
    const T* w = records_[static_cast<int>(selected_)].weights.data() + first;
    for (unsigned j = 0; j < count; ++j) {
      const T v = values[j * stride];
      sum += w[j] * (v * v);
    }
  }
  blockSum_ = sum;
}

template <class T>
T RMSDetector<T>::Finish(unsigned n) {
  Record& r = records_[static_cast<int>(selected_)];
  const bool linear = selected_ == DetectorType::Linear;
  const double scale = r.tau * fs_;  // the time constant in samples
  if (n > 0) {
    if (linear)
      r.accumulator = blockSum_ / n;
    else
      r.accumulator = std::exp(-static_cast<double>(n) / scale) * r.accumulator + blockSum_;
  }
  return linear ? std::sqrt(r.accumulator) : std::sqrt(r.accumulator / scale);
}

template class RMSDetector<double>;

// ---- OctaveCoeff
// ------------------------------------------------------------------------------------

void OctaveCoeff(double* dst, unsigned n, double fs, const OctaveBand& band, int order, int kind) {
  NUMERIX_REQUIRE(fs != 0, kFsZero);
  NUMERIX_REQUIRE(order >= 1 && order <= 12, kOrderOutOfRange);
  NUMERIX_REQUIRE(!(2.0 * band.GetBaseFreq() > fs), kFsTooSmallForBand);
  const auto [fc1, fc2] = BandCorners(band, order);
  if (kind == 1)
    IIRCoeff(dst, n, fs, fc1, fc2, 0.1, order, FilterType::BandPass, IIRFilterType::Chebyshev1);
  else
    Butterworth(dst, n, fs, fc1, fc2, order, FilterType::BandPass);
}

void OctaveCoeff(std::vector<double>& dst, double fs, const OctaveBand& band, int order, int kind) {
  NUMERIX_REQUIRE(order >= 1 && order <= 12, kOrderOutOfRange);
  dst.resize(4 * static_cast<std::size_t>(order) + 2);
  OctaveCoeff(dst.data(), NUMERIX_LEN(dst.size()), fs, band, order, kind);
}

// ---- Octave
// -----------------------------------------------------------------------------------------

struct Octave::Stage {
  // Empty for a stage that runs at the rate of the one before.
  std::shared_ptr<Resampling<double>> resampler;
  // The band filters and their detectors, highest band first.
  SectionBank filters;
  std::vector<RMSDetector<double>> detectors;
};

Octave::Octave() : initialised_(false) {}
Octave::Octave(const Octave& other) = default;
Octave& Octave::operator=(const Octave& other) = default;
Octave::Octave(Octave&& other) noexcept = default;
Octave& Octave::operator=(Octave&& other) noexcept = default;
Octave::~Octave() = default;

bool Octave::IsNewStage(int factor, double fs) {
  return factor > 1 && fs >= 20 && static_cast<long long>(fs) % factor == 0;
}

void Octave::Create(const OctaveRange& range, DetectorType detector, double fs, int order) {
  NUMERIX_REQUIRE(!(range.GetMaxBand().GetBaseFreq() > 2.0 * fs), kInvalidRateOrBand);
  initialised_ = false;
  stages_.clear();
  range_ = range;

  std::vector<std::shared_ptr<Stage>> stages;
  std::shared_ptr<Stage> open;
  const OctaveBand end = range.GetEndBand();
  std::vector<double> taps;
  for (int index = range.GetEndBandIndex(); index >= range.GetStartBandIndex(); --index) {
    const OctaveBand band(range.GetOctaveType(), index);
    const int factor = CalcDownSampleFactor(fs, band.GetEdgeFreq().second, band == end);
    if (IsNewStage(factor, fs)) {
      if (open) stages.push_back(open);
      open = std::make_shared<Stage>();
      open->resampler = std::make_shared<Resampling<double>>();
      open->resampler->Create(1, static_cast<unsigned>(factor), kStageTaps, 0.5 / factor, 0, 0);
      fs /= factor;
    } else if (!open) {
      open = std::make_shared<Stage>();
    }
    // The (b, a) design checks the band against the rate; the filter runs the same design as
    // second-order sections, which stay stable at every order.
    OctaveCoeff(taps, fs, band, order, 0);
    const auto [fc1, fc2] = BandCorners(band, order);
    open->filters.Add(BandPassSections(fs, fc1, fc2, order));
    open->detectors.emplace_back().Init(detector, fs);
  }
  if (open) stages.push_back(open);
  stages_ = std::move(stages);
  initialised_ = true;
}

void Octave::Calc(const double* src, unsigned n, double* dst, unsigned dstLen) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, src, dst);
  NUMERIX_REQUIRE(n != 0, Text::kSrcSizeZero);
  NUMERIX_REQUIRE(dstLen >= range_.GetBandCount(), Text::kDstSizeTooSmall);
  NUMERIX_REQUIRE(initialised_, kNotInitialized);

  work_.assign(src, src + n);
  unsigned len = n;
  std::size_t k = range_.GetBandCount();
  for (const auto& stage : stages_) {
    if (stage->resampler && len > 0) {
      // Decimating never gives more samples than it takes, so the work array holds the result.
      unsigned produced = len;
      stage->resampler->Resample(work_.data(), len, work_.data(), produced);
      len = produced;
    }
    std::vector<RMSDetector<double>>& detectors = stage->detectors;
    for (RMSDetector<double>& rms : detectors) rms.Start(len);
    // The bands' filtered samples in pieces, so that they need little memory and stay in the
    // cache while the detectors take them.
    constexpr unsigned kPiece = 512;
    for (unsigned first = 0; first < len; first += kPiece) {
      const unsigned count = std::min(kPiece, len - first);
      stage->filters.Filter(work_.data() + first, count);
      for (std::size_t band = 0; band < detectors.size(); ++band)
        detectors[band].Accumulate(stage->filters.Output(band), stage->filters.Stride(band), count,
                                   first);
    }
    for (RMSDetector<double>& rms : detectors) dst[--k] = rms.Finish(len);
  }
}

void Octave::operator()(const double* src, unsigned n, double* dst, unsigned dstLen) {
  Calc(src, n, dst, dstLen);
}

void Octave::Calc(const std::vector<double>& src, std::vector<double>& dst) {
  NUMERIX_REQUIRE(!src.empty(), Text::kSrcSizeZero);
  if (dst.size() != range_.GetBandCount()) dst.resize(range_.GetBandCount());
  double spare = 0.0;  // a valid pointer for an empty band run
  Calc(src.data(), NUMERIX_LEN(src.size()), dst.empty() ? &spare : dst.data(),
       NUMERIX_LEN(dst.size()));
}

void Octave::operator()(const std::vector<double>& src, std::vector<double>& dst) {
  Calc(src, dst);
}

void Octave::Reset() {
  for (const auto& stage : stages_) {
    if (stage->resampler) stage->resampler->Reset();
    stage->filters.Reset();
    for (RMSDetector<double>& rms : stage->detectors) rms.Reset();
  }
}

void Octave::Release() {
  initialised_ = false;
  stages_.clear();
}

OctaveRange Octave::GetOctaveRange() const {
  return range_;
}

}  // namespace Quarn::Math
