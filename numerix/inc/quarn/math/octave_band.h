#pragma once
// Octave, third-octave and twelfth-octave bands (exact base-2 centres, edges, nominal frequencies),
// runs of bands, and band values of an amplitude spectrum.

#include <numerix_export.h>

#include <utility>
#include <vector>

namespace Quarn::Math {

enum class OctaveType : int {
  Octave = 0,
  ThirdOctave = 1,
  TwelfthOctave = 2,
};

// One band of a series, named by an index: band 0 lies at (or just above) 1000 Hz, index + 1 is the
// next band up. A type outside the three gives the fall-backs below (centre 1 Hz, both edges at
// it). Comparing or subtracting bands of different types throws Math::OctaveTypeError; == and !=
// never throw (bands of different types are simply unequal).
class NUMERIX_EXPORT OctaveBand {
 public:
  OctaveBand();
  OctaveBand(OctaveType type, int index);

  OctaveType GetOctaveType() const;
  int GetBandIndex() const;
  // The exact centre frequency in Hz: 1000 x 2^n (octave), 1000 x 2^(n/3) (third octave),
  // 1000 x 2^((2n+1)/24) (twelfth octave).
  double GetBaseFreq() const;
  // The rounded frequency a band is labelled with; the exact centre outside the tables.
  double GetNominalFreq() const;
  // (lower, upper) edges in Hz. A band's upper edge is bit for bit its upper neighbour's lower
  // edge, so a spectrum line on an edge falls on the edge of both.
  std::pair<double, double> GetEdgeFreq() const;

  double operator*() const;
  OctaveBand& operator++();
  OctaveBand operator++(int);
  OctaveBand& operator--();
  OctaveBand operator--(int);
  OctaveBand& operator+=(int n);
  OctaveBand& operator-=(int n);

  bool operator==(const OctaveBand& other) const;
  bool operator!=(const OctaveBand& other) const;
  bool operator<(const OctaveBand& other) const;
  bool operator<=(const OctaveBand& other) const;
  bool operator>(const OctaveBand& other) const;
  bool operator>=(const OctaveBand& other) const;
  // The index difference.
  int operator-(const OctaveBand& other) const;

 private:
  OctaveType type_;
  int index_;
};

// A run of bands of one type, start to end inclusive (empty when end < start).
class NUMERIX_EXPORT OctaveRange {
 public:
  OctaveRange();
  OctaveRange(OctaveType type, int start, int end);
  // Throws Math::OctaveTypeError when the two bands' types differ.
  OctaveRange(const OctaveBand& start, const OctaveBand& end);

  OctaveType GetOctaveType() const;
  int GetStartBandIndex() const;
  int GetEndBandIndex() const;
  OctaveBand GetStartBand() const;
  OctaveBand GetEndBand() const;
  // The band with the larger of the two indexes.
  OctaveBand GetMaxBand() const;
  unsigned GetBandCount() const;

  bool operator==(const OctaveRange& other) const;
  bool operator!=(const OctaveRange& other) const;

 private:
  OctaveType type_;
  int start_;
  int end_;
};

// Band weights of n spectrum lines at f0 + i x df: 1 strictly inside the band, 10^(-1/4)
// (0.5623) for a line exactly on an edge, 0 outside. n = 0 does nothing; a null dst:
// "The dst pointer is null".
NUMERIX_EXPORT void SpectrumOctaveCoeff(double* dst, unsigned n, const OctaveBand& band, double f0,
                                        double df);
// dst resized to n.
NUMERIX_EXPORT void SpectrumOctaveCoeff(std::vector<double>& dst, unsigned n,
                                        const OctaveBand& band, double f0, double df);
// dst at its present size.
NUMERIX_EXPORT void SpectrumOctaveCoeff(std::vector<double>& dst, const OctaveBand& band, double f0,
                                        double df);

// One value per band from start to end (the start band first): the root of the sum of the squared
// weighted lines, the first line counted twice (the overall of an amplitude spectrum whose first
// line is DC). Null lines or dst: "The src or dst pointer is null"; dstLen below the band count:
// "The dst size is too small"; bands of different types: Math::OctaveTypeError. dstLen becomes
// the number of values written.
NUMERIX_EXPORT void SpectrumOctave(const double* lines, unsigned n, double f0, double df,
                                   double* dst, unsigned& dstLen, const OctaveBand& start,
                                   const OctaveBand& end);
NUMERIX_EXPORT void SpectrumOctave(const double* lines, unsigned n, double f0, double df,
                                   double* dst, unsigned& dstLen, const OctaveRange& range);
// dst sized to the band count; an empty spectrum gives an empty dst.
NUMERIX_EXPORT void SpectrumOctave(const std::vector<double>& lines, double f0, double df,
                                   std::vector<double>& dst, const OctaveBand& start,
                                   const OctaveBand& end);
NUMERIX_EXPORT void SpectrumOctave(const std::vector<double>& lines, double f0, double df,
                                   std::vector<double>& dst, const OctaveRange& range);

}  // namespace Quarn::Math
