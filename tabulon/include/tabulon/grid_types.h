// Plain types, flags and records of the grid kit: cell ids and ranges, rectangles, colours,
// state bits, text formats, virtual keys, the notification record and the cell factory.
#pragma once

#include <cstdint>
#include <string>

#include <QRect>

#include "tabulon_export.h"

class CGridCellBase;

using UINT = unsigned int;
using DWORD = std::uint32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using LPCTSTR = const wchar_t*;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
// "Use the default cell's colour" marker of a cell's text or back colour.
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// A point and a rectangle whose right and bottom lie one past the last pixel, as the cells'
// geometry is written.
struct CPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  CPoint TopLeft() const { return {left, top}; }
  void DeflateRect(int dx, int dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
  }
  void InflateRect(int dx, int dy) { DeflateRect(-dx, -dy); }
  QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
  static CRect FromQRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  friend bool operator==(const CRect&, const CRect&) = default;
};

// A cell position; -1 marks "no cell".
struct CCellID {
  int row = -1;
  int col = -1;
  CCellID() = default;
  CCellID(int r, int c) : row(r), col(c) {}
  bool IsValid() const { return row >= 0 && col >= 0; }
  friend bool operator==(const CCellID&, const CCellID&) = default;
};

// An inclusive block of cells; -1 in every field is the empty range.
struct CCellRange {
  int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
  CCellRange() = default;
  CCellRange(int r1, int c1, int r2, int c2) : minRow(r1), minCol(c1), maxRow(r2), maxCol(c2) {}
  bool IsValid() const {
    return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol;
  }
  bool InRange(int r, int c) const {
    return IsValid() && r >= minRow && r <= maxRow && c >= minCol && c <= maxCol;
  }
  CCellID GetTopLeft() const { return {minRow, minCol}; }
  friend bool operator==(const CCellRange&, const CCellRange&) = default;
};

// Cell state bits.
constexpr DWORD GVIS_FOCUSED = 0x01;
constexpr DWORD GVIS_SELECTED = 0x02;
constexpr DWORD GVIS_DROPHILITED = 0x04;
constexpr DWORD GVIS_READONLY = 0x08;
constexpr DWORD GVIS_FIXED = 0x10;
constexpr DWORD GVIS_FIXEDROW = 0x20;
constexpr DWORD GVIS_FIXEDCOL = 0x40;
constexpr DWORD GVIS_MODIFIED = 0x80;

// Text formats of a cell (the flags of a DrawText call).
constexpr DWORD DT_LEFT = 0x0000;
constexpr DWORD DT_CENTER = 0x0001;
constexpr DWORD DT_RIGHT = 0x0002;
constexpr DWORD DT_VCENTER = 0x0004;
constexpr DWORD DT_BOTTOM = 0x0008;
constexpr DWORD DT_WORDBREAK = 0x0010;
constexpr DWORD DT_SINGLELINE = 0x0020;
constexpr DWORD DT_NOPREFIX = 0x0800;
constexpr DWORD DT_END_ELLIPSIS = 0x8000;

// Grid lines.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// Virtual key codes the cells and editors speak.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F13 = 0x7C;
constexpr UINT VK_F24 = 0x87;

// Control id the grid gives its in-place editors.
constexpr UINT IDC_INPLACE_CONTROL = 8;

// Notification codes.
constexpr int GVN_BEGINLABELEDIT = -175;
constexpr int GVN_ENDLABELEDIT = -176;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_SELENDOK = 9;

// Item mask bits of a notification record.
constexpr UINT GVIF_TEXT = 0x01;
constexpr UINT GVIF_PARAM = 0x04;

class QWidget;

struct NMHDR {
  QWidget* hwndFrom = nullptr;
  int idFrom = 0;
  int code = 0;
};

struct GV_ITEM {
  int row = -1;
  int col = -1;
  UINT mask = 0;
  DWORD nState = 0;
  DWORD nFormat = 0;
  LPARAM lParam = 0;
  std::wstring strText;
};

struct GV_DISPINFO {
  NMHDR hdr;
  GV_ITEM item;
};

// What a cell class offers for creating cells of it by descriptor, in place of run-time classes.
struct CRuntimeClass {
  const char* m_lpszClassName;
  CGridCellBase* (*m_pfnCreateObject)();
  CGridCellBase* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};
#define RUNTIME_CLASS(class_name) (&class_name::runtimeClass)
