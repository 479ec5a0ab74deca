#pragma once
// DualLineCursor: two lines and the band between them, measuring an interval on the horizontal
// axis (as a distance, a frequency, a period, a speed or a duration) or across the planes of a
// plane series on the depth axis.
#include <string>

#include "quarn/chart/cursor.h"
#include "quarn/chart/cursor_pointer.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT DualLineCursor : public Cursor {
 public:
  enum LineType : int {
    XLines = 0,  // positions are values of the horizontal axis
    ZLines = 1,  // positions are depth values (plane positions); other values draw and hit nothing
  };
  enum Area : int {
    AreaNone = 0,
    AreaLine1 = 1,
    AreaLine2 = 2,
    AreaBand = 3,
    AreaLabel1 = 4,
    AreaLabel2 = 5,
    AreaMarker = 6,
  };

  explicit DualLineCursor(ChartCtrl& chart);
  ~DualLineCursor() override;

  bool HitTest(CPoint point) const override;
  void OnDraw(Canvas& canvas) override;
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object) override;
  void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  bool OnSetCursor(CPoint point, HitFlags flags) override;

  LineType GetLineType() const { return lineType_; }
  void SetLineType(LineType type) { lineType_ = type; }
  double GetPos1() const { return pos1_; }
  double GetPos2() const { return pos2_; }
  // Both positions; the indices stay.
  void SetPos(double pos1, double pos2) {
    pos1_ = pos1;
    pos2_ = pos2;
  }
  // The position and the data (or plane) index of the first series at it.
  void SetPos1(double pos);
  void SetPos2(double pos);
  // The index and the position of the first series' value (or plane) at it.
  void SetIndex1(int index);
  void SetIndex2(int index);
  int GetIndex1() const { return index1_; }
  int GetIndex2() const { return index2_; }
  const std::wstring& GetPos1Name() const { return pos1Name_; }
  void SetPos1Name(const std::wstring& name) { pos1Name_ = name; }
  const std::wstring& GetPos2Name() const { return pos2Name_; }
  void SetPos2Name(const std::wstring& name) { pos2Name_ = name; }
  // The unit shown after the measured value, and the unit the interval is converted into.
  std::wstring GetUnit() const { return unit_; }
  void SetUnit(std::wstring unit) { unit_ = std::move(unit); }
  CursorPointer& GetPointer() { return pointer_; }
  const CursorPointer& GetPointer() const { return pointer_; }

  Area HitTestArea(CPoint point) const;
  static bool IsLabelArea(Area area) { return area == AreaLabel1 || area == AreaLabel2; }

 protected:
  void OnSync(const Cursor& other) override;
  // The planes the tracker found for either line.
  void OnTracked(Tracked what, int index) override;
  // Both lines step together and keep their distance; when the second would leave the planes,
  // both stop at the last plane it may stand on.
  int OnDepthStep(int plane, int first, int last) override;

  // The band on the screen (normalised; empty in a 3D view).
  CRect CalcRangeRect() const;
  void DrawRange(Canvas& canvas, std::wstring unit);
  // A horizontal arrow from (x, y) of the given length to the left or the right.
  void DrawArrow(Canvas& canvas, int x, int y, int length, bool right);
  void OnDrag(Area area, double p1, double p2, CPoint start, CPoint current);

 private:
  void SetIndex(int which, int index);
  void SetPosition(int which, double pos);
  void ReportMove(bool fullRepaint);
  void DragMarker(CPoint current);
  bool IsView3D() const;

  LineType lineType_ = XLines;
  double pos1_ = 0.0;
  double pos2_ = 0.0;
  int index1_ = 0;
  int index2_ = 0;
  std::wstring pos1Name_;
  std::wstring pos2Name_;
  std::wstring unit_;
  CursorPointer pointer_;
  CRect markerRect1_;
  CRect markerRect2_;
  // Which line a plain plot drag and the keys move: 0 line 1, 1 line 2, 2 both.
  int draggedLine_ = 2;
};

}  // namespace Quarn::Chart
