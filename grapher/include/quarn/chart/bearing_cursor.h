#pragma once
// BearingCursor: five bearing frequencies (FTFI, FTFO, BSF, BPFO, BPFI), each a full-height line
// with its name written upwards. The frequencies are set from outside; the cursor computes none
// and cannot be dragged or moved with keys.
#include <string>

#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT BearingCursor : public Cursor {
 public:
  // Lines and labels in the fixed order FTFI, FTFO, BSF, BPFO, BPFI.
  enum Area : int {
    AreaNone = 0,
    AreaFTFI = 1,
    AreaFTFO = 2,
    AreaBSF = 3,
    AreaBPFO = 4,
    AreaBPFI = 5,
    AreaFTFILabel = 6,
    AreaFTFOLabel = 7,
    AreaBSFLabel = 8,
    AreaBPFOLabel = 9,
    AreaBPFILabel = 10,
  };

  explicit BearingCursor(ChartCtrl& chart);
  ~BearingCursor() override;

  bool HitTest(CPoint point) const override;
  void OnDraw(Canvas& canvas) override;
  // Taken (true) when the cursor is hit, or on the plot with action 1; nothing moves.
  bool OnClick(CPoint point, HitFlags flags, ChartBase* object) override;
  bool OnSetCursor(CPoint point, HitFlags flags) override;

  double GetFTFI() const { return freq_[0]; }
  void SetFTFI(double f) { freq_[0] = f; }
  double GetFTFO() const { return freq_[1]; }
  void SetFTFO(double f) { freq_[1] = f; }
  double GetBSF() const { return freq_[2]; }
  void SetBSF(double f) { freq_[2] = f; }
  double GetBPFO() const { return freq_[3]; }
  void SetBPFO(double f) { freq_[3] = f; }
  double GetBPFI() const { return freq_[4]; }
  void SetBPFI(double f) { freq_[4] = f; }
  const std::wstring& GetFTFIName() const { return name_[0]; }
  void SetFTFIName(const std::wstring& name) { name_[0] = name; }
  const std::wstring& GetFTFOName() const { return name_[1]; }
  void SetFTFOName(const std::wstring& name) { name_[1] = name; }
  const std::wstring& GetBSFName() const { return name_[2]; }
  void SetBSFName(const std::wstring& name) { name_[2] = name; }
  const std::wstring& GetBPFOName() const { return name_[3]; }
  void SetBPFOName(const std::wstring& name) { name_[3] = name; }
  const std::wstring& GetBPFIName() const { return name_[4]; }
  void SetBPFIName(const std::wstring& name) { name_[4] = name; }

  Area HitTestArea(CPoint point) const;
  static bool IsLabelArea(Area area) { return area >= AreaFTFILabel && area <= AreaBPFILabel; }

 protected:
  // Frequencies only: names stay.
  void OnSync(const Cursor& other) override;

 private:
  bool IsBound() const;

  // In the fixed order, values of the horizontal axis in its unit.
  double freq_[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  std::wstring name_[5];
};

}  // namespace Quarn::Chart
