#include "dataset.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kmxsim::detail {
namespace {

constexpr double kStandardGravity = 9.80665;  // m/s^2 per g
constexpr double kMmPerInch = 25.4;           // also um per mil
constexpr double kWaveformScale = 0.001;      // g per count

// The machine the simulated sensors sit on: a 1485 rpm shaft with its first harmonics, a gear
// mesh and a bearing tone; the Z axis carries gravity.
constexpr double kShaftHz = 24.75;
// One tone of that machine: its frequency in Hz and its peak acceleration in g on X, Y and Z.
struct MachineTone {
  double hz;
  double g[3];
};
constexpr MachineTone kMachineTones[] = {
    {kShaftHz, {0.35, 0.25, 0.15}},     {2 * kShaftHz, {0.12, 0.20, 0.05}},
    {3 * kShaftHz, {0.06, 0.05, 0.10}}, {1187.5, {0.08, 0.05, 0.12}},
    {3012.0, {0.05, 0.03, 0.08}},
};
constexpr double kDc[3] = {0.02, -0.03, 1.00};
constexpr double kNoiseG = 0.01;

int16_t clampToInt16(double v) {
  const double r = std::round(v);
  return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

uint16_t encodeUnsigned(double v, double scale) {
  const double r = std::round(v / scale);
  return static_cast<uint16_t>(std::clamp(r, 0.0, 65535.0));
}

uint16_t encodeSigned(double v, double scale) {
  return static_cast<uint16_t>(clampToInt16(v / scale));
}

double velocityMmS(const Tone& t) {
  return t.g * kStandardGravity / (2 * std::numbers::pi * t.hz) * 1e3;
}

double displacementUm(const Tone& t) {
  const double w = 2 * std::numbers::pi * t.hz;
  return t.g * kStandardGravity / (w * w) * 1e6;
}

// RMS and peak (sum of amplitudes) of the tones inside [lo, hi] Hz, of a per-tone amplitude.
template <typename Amplitude>
std::pair<double, double> band(const std::vector<Tone>& tones, double lo, double hi,
                               Amplitude amp) {
  double sumSquares = 0, peak = 0;
  for (const Tone& t : tones) {
    if (t.hz < lo || t.hz > hi) continue;
    const double a = amp(t);
    sumSquares += a * a / 2;
    peak += a;
  }
  return {std::sqrt(sumSquares), peak};
}

}  // namespace

DataSet makeDataSet(DataMode mode, uint32_t seed, uint32_t acquisition, uint16_t deltaTimeCode) {
  DataSet ds;
  ds.noiseSeed = seed * 2654435761u + acquisition;
  const double dt = deltaTimeCode * 1e-8;
  for (int axis = 0; axis < 3; ++axis) {
    std::seed_seq seq{seed, acquisition, static_cast<uint32_t>(axis)};
    std::mt19937 rng(seq);
    std::uniform_real_distribution<double> factor(0.95, 1.05);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    std::normal_distribution<double> noise(0, kNoiseG);

    auto& tones = ds.tones[axis];
    for (const MachineTone& tone : kMachineTones)
      tones.push_back({tone.hz, tone.g[axis] * factor(rng), phase(rng)});

    std::vector<double> x(kWaveformCount);
    for (int k = 0; k < kWaveformCount; ++k) {
      double v = kDc[axis] + noise(rng);
      for (const Tone& t : tones)
        v += t.g * std::sin(2 * std::numbers::pi * t.hz * k * dt + t.phase);
      x[k] = v;
    }

    auto& wf = ds.waveform[axis];
    wf.resize(kWaveformCount);
    for (int k = 0; k < kWaveformCount; ++k) {
      wf[k] = mode == DataMode::Pattern ? patternSample(DataKind::Waveform, axis, k)
                                        : clampToInt16(x[k] / kWaveformScale);
    }

    // Statistics of the measured signal.
    double mean = 0;
    for (double v : x) mean += v;
    mean /= kWaveformCount;
    double m2 = 0, m3 = 0, m4 = 0, peak = 0;
    for (double v : x) {
      const double d = v - mean;
      m2 += d * d;
      m3 += d * d * d;
      m4 += d * d * d * d;
      peak = std::max(peak, std::abs(d));
    }
    m2 /= kWaveformCount;
    m3 /= kWaveformCount;
    m4 /= kWaveformCount;
    const double sd = std::sqrt(m2);

    AxisFigures& f = ds.figures[axis];
    const auto g = [](const Tone& t) { return t.g; };
    std::tie(f.accRms2to1k, f.accPeak2to1k) = band(tones, 2, 1000, g);
    std::tie(f.accRms10to5k, f.accPeak10to5k) = band(tones, 10, 5000, g);
    std::tie(f.velRms10to1k, f.velPeak10to1k) = band(tones, 10, 1000, velocityMmS);
    std::tie(f.velRms10to5k, f.velPeak10to5k) = band(tones, 10, 5000, velocityMmS);
    std::tie(f.velRms2to1k, f.velPeak2to1k) = band(tones, 2, 1000, velocityMmS);
    std::tie(f.dispRms2to1k, f.dispPeak2to1k) = band(tones, 2, 1000, displacementUm);
    std::tie(f.dispRms10to1k, f.dispPeak10to1k) = band(tones, 10, 1000, displacementUm);
    f.truePeak = peak;
    f.crestFactor = sd > 0 ? peak / sd : 0;
    f.stdDev = sd;
    f.dcAcc = mean;
    f.kurtosis = m2 > 0 ? m4 / (m2 * m2) : 0;
    f.skewness = sd > 0 ? m3 / (sd * sd * sd) : 0;
  }
  return ds;
}

void buildSpectrum(DataSet& ds, DataMode mode, uint16_t fftType, uint16_t deltaFrequencyCode) {
  if (ds.spectrumType == fftType && !ds.spectrum[0].empty()) return;
  ds.spectrumType = fftType;
  // Line spacing and the quantity of the spectrum type; unknown types are acceleration.
  const double df = deltaFrequencyCode * 1e-4;
  const double scale = fftType == 1 ? 0.01 : fftType == 2 ? 0.1 : 0.001;
  const auto quantity = [fftType](const Tone& t) {
    if (fftType == 1) return velocityMmS(t) / kMmPerInch;
    if (fftType == 2) return velocityMmS(t);
    return t.g;
  };
  std::mt19937 rng(ds.noiseSeed + fftType);
  std::uniform_int_distribution<int> floor(0, 2);
  for (int axis = 0; axis < 3; ++axis) {
    auto& sp = ds.spectrum[axis];
    sp.assign(kSpectrumCount, 0);
    for (int k = 0; k < kSpectrumCount; ++k) {
      if (mode == DataMode::Pattern) {
        sp[k] = patternSample(DataKind::Spectrum, axis, k);
        continue;
      }
      // Each tone spreads over the two lines around its frequency.
      double v = 0;
      for (const Tone& t : ds.tones[axis]) {
        const double distance = std::abs(k * df - t.hz) / df;
        if (distance < 1) v += quantity(t) * (1 - distance);
      }
      sp[k] = clampToInt16(v / scale + floor(rng));
    }
  }
}

std::array<uint16_t, kOverallCount> encodeOverall(const DataSet& ds, double temperatureC,
                                                  bool metric) {
  std::array<uint16_t, kOverallCount> r;
  r.fill(kUnusedRegister);
  // Imperial: velocity in in/s at 0.01, displacement in mils at 0.1.
  const double velScale = metric ? 0.1 : 0.01;
  const double velFactor = metric ? 1.0 : 1.0 / kMmPerInch;
  const double dispScale = metric ? 1.0 : 0.1;
  const double dispFactor = metric ? 1.0 : 1.0 / kMmPerInch;
  for (int a = 0; a < 3; ++a) {
    const AxisFigures& f = ds.figures[a];
    const auto u = [&](int base, double v, double scale) {
      r[base + a] = encodeUnsigned(v, scale);
    };
    const auto s = [&](int base, double v, double scale) { r[base + a] = encodeSigned(v, scale); };
    u(0, f.accRms2to1k, 0.01);
    u(4, f.accPeak2to1k, 0.01);
    u(16, f.accRms10to5k, 0.01);
    u(20, f.accPeak10to5k, 0.01);
    if (metric) {
      u(8, f.accRms2to1k * kStandardGravity, 0.1);
      u(12, f.accPeak2to1k * kStandardGravity, 0.1);
      u(24, f.accRms10to5k * kStandardGravity, 0.1);
      u(28, f.accPeak10to5k * kStandardGravity, 0.1);
    }
    u(32, f.velRms10to1k * velFactor, velScale);
    u(36, f.velPeak10to1k * velFactor, velScale);
    u(40, f.velRms10to5k * velFactor, velScale);
    u(44, f.velPeak10to5k * velFactor, velScale);
    u(48, f.dispRms2to1k * dispFactor, dispScale);
    u(52, f.dispPeak2to1k * dispFactor, dispScale);
    u(56, f.dispRms10to1k * dispFactor, dispScale);
    u(60, f.dispPeak10to1k * dispFactor, dispScale);
    u(64, f.truePeak, 0.01);
    u(68, f.crestFactor, 0.01);
    u(72, f.stdDev, 0.01);
    s(76, f.dcAcc, 0.01);
    s(88, f.kurtosis, 0.01);
    s(92, f.skewness, 0.01);
    u(100, f.velRms2to1k * velFactor, velScale);
    u(104, f.velPeak2to1k * velFactor, velScale);
  }
  const double temperature = metric ? temperatureC : temperatureC * 9.0 / 5.0 + 32.0;
  r[80] = encodeSigned(temperature, 0.1);
  return r;
}

}  // namespace kmxsim::detail
