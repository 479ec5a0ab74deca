// Octave bands and ranges, and band values of amplitude spectra.

#include "checks.h"

#include <quarn/math/exception.h>
#include <quarn/math/arithmetic.h>
#include <quarn/math/octave_band.h>
#include <quarn/math/weighting.h>

#include <array>
#include <cmath>

namespace Quarn::Math {

namespace Text = Detail::Text;

namespace {

// Step 0 of every series lands here: Tone(0, steps) is 1000 for octaves, third octaves and twelfth
// octaves alike.
constexpr double kReference = 1000.0;
// The weight of a spectrum line that lies exactly on a band edge (-5 dB in power).
const double kEdgeWeight = std::pow(10.0, -0.25);

// Nominal octave centres, one per band index from kOctaveNominalFirst on: index 0 reads entry 13,
// which is 1000, and index 5 reads the last entry, 32000.
constexpr std::array<double, 19> kOctaveNominal = {0.125, 0.25, 0.5,  1,     2,    4,   8,
                                                   16,    31.5, 63,   125,   250,  500, 1000,
                                                   2000,  4000, 8000, 16000, 32000};
// Subtracting this from a band index gives the table position, so index -13 maps to entry 0, which
// is 0.125.
constexpr int kOctaveNominalFirst = -13;

// Third-octave nominals repeat these ten mantissas in every decade. GetNominalFreq picks one by
// the index's position within its decade and scales it by a power of ten.
constexpr std::array<double, 10> kThirdOctaveMantissa = {1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8};
constexpr int kThirdOctaveNominalFirst = -40;
// Only indexes -40 to 16 have a nominal: -40 gives 1 x 10^-1 = 0.1 and 16 gives 4 x 10^4 = 40000.
// Other indexes fall back to the exact centre.
constexpr int kThirdOctaveNominalLast = 16;

// Twelfth-octave nominals, one per band index from kTwelfthOctaveNominalFirst on. Index 0 reads
// entry 122, which is 1030; its exact centre is 1000 x 2^(1/24), about 1029.3.
constexpr std::array<double, 188> kTwelfthOctaveNominal = {
    0.9,   0.95,  1,     1.1,   1.15,  1.2,   1.25,  1.3,   1.4,   1.5,   1.6,   1.7,   1.8,
    1.9,   2,     2.1,   2.3,   2.4,   2.5,   2.7,   2.8,   3,     3.2,   3.4,   3.6,   3.8,
    4,     4.3,   4.5,   4.8,   5.1,   5.4,   5.7,   6,     6.4,   6.8,   7.2,   7.6,   8,
    8.5,   9,     9.6,   10.1,  10.7,  11.4,  12,    12.8,  13.5,  14.3,  15.2,  16.1,  17,
    18.1,  19.1,  20.3,  21.5,  22.7,  24.1,  25.5,  27,    28.7,  30.4,  32.2,  34.1,  36.1,
    38.3,  40.5,  42.9,  45.5,  48.2,  51,    54,    57,    61,    64,    68,    72,    77,
    81,    86,    91,    96,    102,   108,   115,   121,   129,   136,   144,   153,   162,
    172,   182,   193,   204,   216,   229,   243,   257,   273,   289,   306,   324,   343,
    364,   386,   408,   433,   459,   486,   510,   550,   580,   610,   650,   690,   730,
    770,   820,   870,   920,   970,   1030,  1090,  1160,  1220,  1300,  1370,  1460,  1540,
    1630,  1730,  1830,  1940,  2060,  2180,  2310,  2450,  2590,  2750,  2910,  3080,  3270,
    3460,  3670,  3890,  4120,  4360,  4620,  4900,  5200,  5500,  5800,  6200,  6500,  6900,
    7300,  7800,  8200,  8700,  9200,  9800,  10400, 11000, 11600, 12300, 13100, 13800, 14700,
    15500, 16500, 17400, 18500, 19600, 20700, 22000, 23300, 24700, 26100, 27700, 29300, 31100,
    32900, 34900, 37000, 39200, 41500, 44000};
constexpr int kTwelfthOctaveNominalFirst = -122;

// Frequencies of a series are 1000 x 2^(k / steps) with k counted in steps per octave: 2 for
// octaves (centres and edges alternate), 6 for third octaves, 24 for twelfth octaves. Every
// centre and edge comes from this one expression, so neighbouring bands share their edge exactly.
double Tone(long long k, double steps) {
  // Octave band 0 has edges Tone(-1, 2) and Tone(1, 2), about 707.1 and 1414.2. Band 1's lower
  // edge is the same Tone(1, 2), so the two bands share that value bit for bit.
  return kReference * std::exp2(static_cast<double>(k) / steps);
}

// Band index i has its centre at step centre + factor x i and its edges one step below and one
// step above. Adjacent bands therefore touch, with no gap and no overlap.
struct Grid {
  double steps;      // steps per octave
  long long centre;  // the centre's step for index 0
  long long factor;  // steps from one band to the next
};

// For the three known types, fills grid and returns true. For any other value, grid is left as it
// was and false tells the callers to use their fallback. Third octaves use 6 steps per octave with
// centres 2 steps apart, so each band spans a third of an octave. Twelfth octaves put the centre
// at step 1 + 2i, so band 0 spans 1000 to 1000 x 2^(1/12) with its centre between them.
bool GridOf(OctaveType type, Grid& grid) {
  switch (type) {
    case OctaveType::Octave:
      grid = {2.0, 0, 2};
      return true;
    case OctaveType::ThirdOctave:
      grid = {6.0, 0, 2};
      return true;
    case OctaveType::TwelfthOctave:
      grid = {24.0, 1, 2};
      return true;
    default:
      return false;
  }
}

// Reports the location handed in by the caller, so the error points at the comparison that mixed
// types rather than at this helper.
[[noreturn]] void ThrowTypeError(const boost::source_location& where) {
  boost::throw_exception(OctaveTypeError(), where);
}

// Throws OctaveTypeError when the two octave types differ. The ordering operators, the band
// distance, the range constructor and the spectrum functions use it; == and != compare types
// without throwing.
#define CHECK_SAME_TYPE(a, b)       \
  do {                              \
    if ((a) != (b)) [[unlikely]]    \
      ThrowTypeError(NUMERIX_HERE); \
  } while (false)

// Ten to an integer power, exact for the powers the nominal tables use.
double PowerOfTen(int exponent) {
  double p = 1.0;
  // Multiplies by ten |exponent| times, then takes the reciprocal for a negative exponent: -2
  // builds 100 and returns 0.01.
  for (int i = 0; i < std::abs(exponent); ++i) p *= 10.0;
  return exponent < 0 ? 1.0 / p : p;
}

}  // namespace

// ---- OctaveBand
// -------------------------------------------------------------------------------------

OctaveBand::OctaveBand() : type_(OctaveType::Octave), index_(0) {}

// Any index is accepted. Frequencies outside the nominal tables come from the exact grid.
OctaveBand::OctaveBand(OctaveType type, int index) : type_(type), index_(index) {}

OctaveType OctaveBand::GetOctaveType() const {
  return type_;
}

int OctaveBand::GetBandIndex() const {
  return index_;
}

// An unknown type gives 1.0. As an example, octave index -1 gives Tone(-2, 2) = 500.
double OctaveBand::GetBaseFreq() const {
  Grid g{};
  if (!GridOf(type_, g)) return 1.0;
  return Tone(g.centre + g.factor * static_cast<long long>(index_), g.steps);
}

// Returns (lower, upper), each one grid step from the centre. An unknown type gives (1.0, 1.0).
std::pair<double, double> OctaveBand::GetEdgeFreq() const {
  Grid g{};
  if (!GridOf(type_, g)) return {1.0, 1.0};
  const long long centre = g.centre + g.factor * static_cast<long long>(index_);
  return {Tone(centre - 1, g.steps), Tone(centre + 1, g.steps)};
}

double OctaveBand::GetNominalFreq() const {
  switch (type_) {
    case OctaveType::Octave: {
      // Indexes outside the table break out to the exact centre at the end of the method.
      const long long at = static_cast<long long>(index_) - kOctaveNominalFirst;
      if (at >= 0 && at < static_cast<long long>(kOctaveNominal.size()))
        return kOctaveNominal[static_cast<std::size_t>(at)];
      break;
    }
    case OctaveType::ThirdOctave:
      if (index_ >= kThirdOctaveNominalFirst && index_ <= kThirdOctaveNominalLast) {
        // Floor division, so negative indexes land in the decade below. Index -1 gives decade -1,
        // position 9 (mantissa 8) and exponent 2, hence 800; that band's exact centre is 1000 x
        // 2^(-1/3), about 793.7.
        const int decade = index_ >= 0 ? index_ / 10 : -((-index_ + 9) / 10);
        const int position = index_ - 10 * decade;
        const int exponent = decade + 3;
        const double mantissa = kThirdOctaveMantissa[static_cast<std::size_t>(position)];
        // Dividing by an exact power of ten gives the double nearest the decimal value.
        return exponent >= 0 ? mantissa * PowerOfTen(exponent) : mantissa / PowerOfTen(-exponent);
      }
      break;
    case OctaveType::TwelfthOctave: {
      const long long at = static_cast<long long>(index_) - kTwelfthOctaveNominalFirst;
      if (at >= 0 && at < static_cast<long long>(kTwelfthOctaveNominal.size()))
        return kTwelfthOctaveNominal[static_cast<std::size_t>(at)];
      break;
    }
    default:
      break;
  }
  // Reached for unknown types and for indexes without a nominal.
  return GetBaseFreq();
}

// Dereferencing yields the exact centre, so a band can be stepped through like an iterator over
// frequencies.
double OctaveBand::operator*() const {
  return GetBaseFreq();
}

// Stepping changes only the index; the type stays the same and no range is checked.
OctaveBand& OctaveBand::operator++() {
  ++index_;
  return *this;
}

OctaveBand OctaveBand::operator++(int) {
  OctaveBand before = *this;
  ++index_;
  return before;
}

OctaveBand& OctaveBand::operator--() {
  --index_;
  return *this;
}

OctaveBand OctaveBand::operator--(int) {
  OctaveBand before = *this;
  --index_;
  return before;
}

OctaveBand& OctaveBand::operator+=(int n) {
  index_ += n;
  return *this;
}

OctaveBand& OctaveBand::operator-=(int n) {
  index_ -= n;
  return *this;
}

// Bands of different types are simply unequal here; only the ordering operators throw.
bool OctaveBand::operator==(const OctaveBand& other) const {
  return type_ == other.type_ && index_ == other.index_;
}

bool OctaveBand::operator!=(const OctaveBand& other) const {
  return !(*this == other);
}

// Ordering compares indexes and needs both bands to be of one type; otherwise it throws
// OctaveTypeError.
bool OctaveBand::operator<(const OctaveBand& other) const {
  CHECK_SAME_TYPE(type_, other.type_);
  return index_ < other.index_;
}

bool OctaveBand::operator<=(const OctaveBand& other) const {
  CHECK_SAME_TYPE(type_, other.type_);
  return index_ <= other.index_;
}

bool OctaveBand::operator>(const OctaveBand& other) const {
  CHECK_SAME_TYPE(type_, other.type_);
  return index_ > other.index_;
}

bool OctaveBand::operator>=(const OctaveBand& other) const {
  CHECK_SAME_TYPE(type_, other.type_);
  return index_ >= other.index_;
}

// The signed number of band steps between the two bands: index 5 minus index 2 is 3.
int OctaveBand::operator-(const OctaveBand& other) const {
  CHECK_SAME_TYPE(type_, other.type_);
  return index_ - other.index_;
}

// ---- OctaveRange
// ------------------------------------------------------------------------------------

OctaveRange::OctaveRange() : type_(OctaveType::Octave), start_(0), end_(0) {}

// Start and end are inclusive band indexes and are not reordered; an end below the start makes an
// empty range.
OctaveRange::OctaveRange(OctaveType type, int start, int end)
    : type_(type), start_(start), end_(end) {}

// The type comes from start. The check runs after the members are set and throws when end is of
// another type.
OctaveRange::OctaveRange(const OctaveBand& start, const OctaveBand& end)
    : type_(start.GetOctaveType()), start_(start.GetBandIndex()), end_(end.GetBandIndex()) {
  CHECK_SAME_TYPE(start.GetOctaveType(), end.GetOctaveType());
}

OctaveType OctaveRange::GetOctaveType() const {
  return type_;
}

int OctaveRange::GetStartBandIndex() const {
  return start_;
}

int OctaveRange::GetEndBandIndex() const {
  return end_;
}

OctaveBand OctaveRange::GetStartBand() const {
  return OctaveBand(type_, start_);
}

OctaveBand OctaveRange::GetEndBand() const {
  return OctaveBand(type_, end_);
}

// The larger of the two indexes, also for a reversed range.
OctaveBand OctaveRange::GetMaxBand() const {
  return OctaveBand(type_, std::max(start_, end_));
}

unsigned OctaveRange::GetBandCount() const {
  // An inclusive count, worked in long long so that extreme int indexes do not overflow: start 2
  // and end 5 give 4, and an end below the start gives 0.
  return end_ < start_ ? 0u : static_cast<unsigned>(static_cast<long long>(end_) - start_ + 1);
}

bool OctaveRange::operator==(const OctaveRange& other) const {
  return type_ == other.type_ && start_ == other.start_ && end_ == other.end_;
}

bool OctaveRange::operator!=(const OctaveRange& other) const {
  return !(*this == other);
}

// ---- spectrum band values
// ---------------------------------------------------------------------------

void SpectrumOctaveCoeff(double* dst, unsigned n, const OctaveBand& band, double f0, double df) {
  NUMERIX_RETURN_IF_EMPTY(n);
  NUMERIX_CHECK_NOT_NULL(Text::kDstNull, dst);
  // The band's exact edges; each line falls inside them, on one of them or outside.
  const auto [lower, upper] = band.GetEdgeFreq();
  for (unsigned i = 0; i < n; ++i) {
    const double f = f0 + i * df;
    if (f > lower && f < upper)
      dst[i] = 1.0;
    else if (f == lower || f == upper)
      dst[i] = kEdgeWeight;
    else
      dst[i] = 0.0;
  }
}

void SpectrumOctaveCoeff(std::vector<double>& dst, unsigned n, const OctaveBand& band, double f0,
                         double df) {
  // The vector always ends with n entries; for n zero it is emptied and the pointer form is not
  // called.
  dst.resize(n);
  if (n > 0) SpectrumOctaveCoeff(dst.data(), n, band, f0, df);
}

void SpectrumOctaveCoeff(std::vector<double>& dst, const OctaveBand& band, double f0, double df) {
  // The line count is the vector's current size; an empty vector is left as it is.
  if (!dst.empty()) SpectrumOctaveCoeff(dst.data(), NUMERIX_LEN(dst.size()), band, f0, df);
}

void SpectrumOctave(const double* lines, unsigned n, double f0, double df, double* dst,
                    unsigned& dstLen, const OctaveBand& start, const OctaveBand& end) {
  NUMERIX_CHECK_NOT_NULL(Text::kSrcDstNull, lines, dst);
  CHECK_SAME_TYPE(start.GetOctaveType(), end.GetOctaveType());
  // Inclusive band count. When end lies below start it is zero or less, so the loop is skipped and
  // dstLen comes back as 0.
  const long long count = static_cast<long long>(end.GetBandIndex()) - start.GetBandIndex() + 1;
  // On entry dstLen is the capacity of dst; on return it is the number of bands written.
  NUMERIX_REQUIRE(static_cast<long long>(dstLen) >= count, Text::kDstSizeTooSmall);

  // One scratch buffer of n weights is reused for every band.
  std::vector<double> weighted(n);
  OctaveBand band = start;
  for (long long k = 0; k < count; ++k, ++band) {
    // With no lines, every band reads 0.
    if (n == 0) {
      dst[k] = 0.0;
      continue;
    }
    SpectrumOctaveCoeff(weighted.data(), n, band, f0, df);
    // Mul writes its result back into weighted, so one buffer serves every band.
    Mul(weighted.data(), lines, weighted.data(), n);
    // Amplitudes, a noise bandwidth of 1, the first line (DC) counted twice.
    dst[k] = SpectrumOverall(weighted.data(), n, 1.0, SpectrumType::Linear, true);
  }
  dstLen = count > 0 ? static_cast<unsigned>(count) : 0u;
}

void SpectrumOctave(const double* lines, unsigned n, double f0, double df, double* dst,
                    unsigned& dstLen, const OctaveRange& range) {
  SpectrumOctave(lines, n, f0, df, dst, dstLen, range.GetStartBand(), range.GetEndBand());
}

void SpectrumOctave(const std::vector<double>& lines, double f0, double df,
                    std::vector<double>& dst, const OctaveBand& start, const OctaveBand& end) {
  CHECK_SAME_TYPE(start.GetOctaveType(), end.GetOctaveType());
  // A type mismatch has already thrown by this point; empty lines give an empty result without any
  // size check.
  if (lines.empty()) {
    dst.clear();
    return;
  }
  const long long count = static_cast<long long>(end.GetBandIndex()) - start.GetBandIndex() + 1;
  // A reversed range sizes dst to zero rather than to a negative length.
  dst.resize(static_cast<std::size_t>(std::max(count, 0LL)));
  unsigned dstLen = NUMERIX_LEN(dst.size());
  double spare = 0.0;  // a valid pointer for an empty band run
  SpectrumOctave(lines.data(), NUMERIX_LEN(lines.size()), f0, df, dst.empty() ? &spare : dst.data(),
                 dstLen, start, end);
  // Trims dst to the number of bands the pointer form reports.
  dst.resize(dstLen);
}

void SpectrumOctave(const std::vector<double>& lines, double f0, double df,
                    std::vector<double>& dst, const OctaveRange& range) {
  SpectrumOctave(lines, f0, df, dst, range.GetStartBand(), range.GetEndBand());
}

}  // namespace Quarn::Math

// This file's helper macros end with it: a unity batch compiles the next source right after it.
#undef CHECK_SAME_TYPE
