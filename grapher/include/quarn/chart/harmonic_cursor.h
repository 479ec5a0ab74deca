#pragma once
// HarmonicCursor: a fundamental frequency with its name, pointer and value box, and numbered marks
// at its multiples; dragging a multiple moves the fundamental so that the multiple follows.
#include "quarn/chart/cursor.h"
#include "quarn/chart/cursor_harmonic.h"
#include "quarn/chart/cursor_pointer.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT HarmonicCursor : public Cursor {
 public:
  enum Area : int {
    AreaNone = 0,
    AreaLine = 1,      // the fundamental
    AreaLabel = 2,     // its name
    AreaMarker = 3,    // the value box
    AreaHarmonic = 4,  // a mark at a multiple
  };

  explicit HarmonicCursor(ChartCtrl& chart);
  ~HarmonicCursor() override;

  // Pen, brush and the harmonic marks.
  void SetColor(unsigned long color, int transparency) override;
  void SetColor(unsigned long color) override;
  void SetARGB(unsigned long argb) override;
  // Pen, brush and the harmonic marks (the base sets the brush only).
  void SetTransparency(int transparency) override;
  bool HitTest(CPoint point) const override;
  void OnDraw(Canvas& canvas) override;
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object) override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  bool OnSetCursor(CPoint point, HitFlags flags) override;
  // Visible, bound to a horizontal axis and the fundamental inside its range.
  virtual bool IsVisibleOnChart() const;

  double GetPos() const { return pos_; }
  void SetPos(double pos) { pos_ = pos; }
  // The multiple the current drag moves (1: the fundamental).
  int GetNx() const { return nx_; }
  void SetNx(int nx) { nx_ = nx; }
  // The number of harmonic marks drawn (the harmonic's own count).
  int GetShowMaxNx() const { return harmonic_.GetMaxNX(); }
  void SetShowMaxNx(int count) { harmonic_.SetMaxNX(count); }
  CursorHarmonic& GetHarmonic() { return harmonic_; }
  const CursorHarmonic& GetHarmonic() const { return harmonic_; }
  CursorPointer& GetPointer() { return pointer_; }
  const CursorPointer& GetPointer() const { return pointer_; }

  Area HitTestArea(CPoint point) const;

  // Multiples hit-tested beside the fundamental, however many marks are drawn.
  static constexpr int kHitMultiples = 50;

 protected:
  void OnSync(const Cursor& other) override;
  void OnDrag(Area area, CPoint start, CPoint current);

 private:
  double pos_ = 0.0;
  int nx_ = 1;
  CursorPointer pointer_;
  CursorHarmonic harmonic_;
};

}  // namespace Quarn::Chart
