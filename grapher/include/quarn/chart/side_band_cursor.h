#pragma once
// SideBandCursor: a carrier line with a lower and an upper line one band away, the band filled
// between them with the spacing written over each half, and further marks at carrier +/- k x band.
#include <string>

#include "quarn/chart/cursor.h"
#include "quarn/chart/cursor_harmonic.h"
#include "quarn/chart/cursor_pointer.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT SideBandCursor : public Cursor {
 public:
  enum Area : int {
    AreaNone = 0,
    AreaCarrier = 1,
    AreaUpper = 2,
    AreaLower = 3,
    AreaUpperBand = 4,
    AreaLowerBand = 5,
    AreaCarrierLabel = 6,
    AreaUpperLabel = 7,
    AreaLowerLabel = 8,
    AreaMarker = 9,
    AreaSideBand = 10,  // a further side-band mark
  };

  explicit SideBandCursor(ChartCtrl& chart);
  ~SideBandCursor() override;

  // Pen, brush and the side-band marks.
  void SetColor(unsigned long color, int transparency) override;
  void SetColor(unsigned long color) override;
  void SetARGB(unsigned long argb) override;
  void SetTransparency(int transparency) override;
  bool HitTest(CPoint point) const override;
  void OnDraw(Canvas& canvas) override;
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object) override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  bool OnSetCursor(CPoint point, HitFlags flags) override;
  // Visible and the carrier inside the horizontal axis range.
  virtual bool IsVisibleOnChart() const;

  double GetCarrier() const { return carrier_; }
  void SetCarrier(double carrier) { carrier_ = carrier; }
  double GetBand() const { return band_; }
  // A band that is not greater than 0 (NaN too) is stored as 0.
  void SetBand(double band) { band_ = band > 0.0 ? band : 0.0; }
  double GetLowerPos() const { return carrier_ - band_; }
  double GetUpperPos() const { return carrier_ + band_; }
  const std::wstring& GetLowerPosName() const { return lowerName_; }
  void SetLowerPosName(const std::wstring& name) { lowerName_ = name; }
  const std::wstring& GetUpperPosName() const { return upperName_; }
  void SetUpperPosName(const std::wstring& name) { upperName_ = name; }
  // The number of side-band marks on each side.
  int GetShowMaxNx() const { return harmonic_.GetMaxNX(); }
  void SetShowMaxNx(int count) { harmonic_.SetMaxNX(count); }
  CursorHarmonic& GetHarmonic() { return harmonic_; }
  const CursorHarmonic& GetHarmonic() const { return harmonic_; }
  CursorPointer& GetPointer() { return pointer_; }
  const CursorPointer& GetPointer() const { return pointer_; }

  Area HitTestArea(CPoint point) const;
  static bool IsLabelArea(Area area) {
    return area == AreaCarrierLabel || area == AreaUpperLabel || area == AreaLowerLabel;
  }

  // Further marks hit-tested on each side, however many are drawn.
  static constexpr int kHitMultiples = 50;

 protected:
  void OnSync(const Cursor& other) override;
  void DrawRange(Canvas& canvas);
  void OnDrag(Area area, double carrier, CPoint start, CPoint current);

 private:
  CRect CalcUpperSideBandRect() const;
  CRect CalcLowerSideBandRect() const;
  // From the carrier to the upper line over the plot height (empty in a 3D view).
  CRect CalcRangeRect() const;
  bool IsBound() const;

  double carrier_ = 0.0;
  double band_ = 0.0;
  int nx_ = 1;
  std::wstring upperName_;
  std::wstring lowerName_;
  CursorPointer pointer_;
  CursorHarmonic harmonic_;
  // What the keys and a plain plot drag move: 0 the carrier, 1 the lower line, 2 the upper line,
  // 3 the whole band.
  int keyTarget_ = 0;
};

}  // namespace Quarn::Chart
