// A cell that holds a point in time shown as a date or a time of day, the picker that edits it,
// and the parse of its texts.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include <QDateTimeEdit>
#include <QPointer>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "tabulon/grid_cell.h"

class CGridCtrl;

constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;

// Seconds since 1970-01-01 UTC.
class CTime {
 public:
  CTime() = default;
  explicit CTime(std::int64_t t) : m_time(t) {}
  std::int64_t GetTime() const { return m_time; }
  friend bool operator==(const CTime&, const CTime&) = default;

 private:
  std::int64_t m_time = 0;
};

// The time a text stands for in a style: three parts make a local date at 00:00:01 (styles 0 and
// 4, the short form counting years from 2000) or a time of today (style 9); any other number of
// parts, or another style, gives now. Empty when the text is not a valid time (parts that are not
// numbers, out-of-range fields, a year before 1970, two or more trailing separators).
TABULON_EXPORT std::optional<CTime> CGridCellDateTimeParse(const std::wstring& text, DWORD style);

class TABULON_EXPORT CGridCellDateTime : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  CGridCellDateTime();
  explicit CGridCellDateTime(DWORD dwStyle);
  ~CGridCellDateTime() override;
  CGridCellDateTime& operator=(const CGridCellDateTime& other);
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

  void Init(DWORD dwStyle);
  void SetDateTimeStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  DWORD GetDateTimeStyle() const { return m_dwStyle; }
  CTime* GetTime() { return &m_cTime; }
  void SetTime(CTime time);
  void SetTime(const boost::posix_time::ptime& time);

  using CGridCell::SetText;
  // Parses the text; a different time stores the text as given and the time. A text that is not
  // a valid time changes nothing.
  void SetText(LPCTSTR text) override;
  CSize GetCellExtent(QPainter* pDC) override;
  bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void EndEdit() override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 protected:
  CTime m_cTime;
  DWORD m_dwStyle = DTS_LONGDATEFORMAT;
};

class TABULON_EXPORT CInPlaceDateTime : public QDateTimeEdit {
 public:
  CInPlaceDateTime(QWidget* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                   COLORREF crFore, COLORREF crBack, const std::wstring& sInitText,
                   DWORD dwCellStyle, UINT nFirstChar);
  ~CInPlaceDateTime() override;
  virtual void EndEdit();
  UINT GetLastKey() const { return m_nLastChar; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void FocusToGrid();

  QPointer<CGridCtrl> m_pGrid;
  CTime m_cTime;
  int m_nRow;
  int m_nCol;
  UINT m_nLastChar = 0;
  bool m_bWindowGone = false;
};
