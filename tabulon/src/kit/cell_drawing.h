// Drawing pieces the cells share: text by format flags, solid fills, 3D edges and the raised look
// of fixed cells.
#pragma once

#include <string>

#include <QFont>
#include <QPainter>

#include "tabulon/grid_types.h"

class CGridCtrl;

namespace Quarn::Grid::detail {

void FillSolidRect(QPainter* p, const CRect& r, COLORREF c);
// Draws text in r by the DrawText-style flags: alignment, single line, word break, end ellipsis;
// without DT_NOPREFIX an ampersand marks a mnemonic.
void DrawCellText(QPainter* p, const CRect& r, const std::wstring& text, DWORD format,
                  COLORREF color);
// Two-pixel raised or sunken edge inside r.
void DrawEdge(QPainter* p, const CRect& r, bool sunken);
// One-pixel sunken inner edge inside r.
void DrawSunkenInner(QPainter* p, const CRect& r);
// The look of a fixed cell: sunken when it heads the focus cell's row or column, else raised.
void DrawFixedCellEdge(QPainter* p, const CGridCtrl* grid, int nRow, int nCol, CRect rect);
// A one-pixel rectangle outline along the inside of r.
void FrameRect(QPainter* p, const CRect& r, COLORREF c);

}  // namespace Quarn::Grid::detail
