// Drawing pieces the cells share.
#include "cell_drawing.h"

#include <QFontMetrics>

#include "tabulon/grid_ctrl.h"
#include "tabulon/grid_platform.h"

namespace Quarn::Grid::detail {

// Nothing is drawn when IsRectEmpty reports r empty; otherwise the whole of r is filled with c,
// converted by ToQColor.
void FillSolidRect(QPainter* p, const CRect& r, COLORREF c) {
  if (r.IsRectEmpty()) return;
  p->fillRect(r.ToQRect(), ToQColor(c));
}

void DrawCellText(QPainter* p, const CRect& r, const std::wstring& text, DWORD format,
                  COLORREF color) {
  if (text.empty() || r.IsRectEmpty()) return;
  // DT_CENTER wins over DT_RIGHT when both are set, and left alignment is the default. Vertical
  // centring or bottom alignment is honoured only with DT_SINGLELINE, so multi-line text always
  // starts at the top.
  int flags = 0;
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single && (format & DT_VCENTER))
    flags |= Qt::AlignVCenter;
  else if (single && (format & DT_BOTTOM))
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  if (!single && (format & DT_WORDBREAK)) flags |= Qt::TextWordWrap;
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  QString s = QString::fromStdWString(text);
  // In single-line mode line breaks become blanks, so "a\nb" is drawn as "a b" on one line.
  if (single) s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (format & DT_END_ELLIPSIS) {
    // Elides to the width of r. The mnemonic flag is passed on so the width is measured the way
    // the text will be drawn.
    s = QFontMetrics(p->font()).elidedText(
        s, Qt::ElideRight, r.Width(),
        (flags & Qt::TextShowMnemonic) ? int(Qt::TextShowMnemonic) : 0);
  }
  // The clip keeps long text inside its cell, and IntersectClip narrows any clip the caller
  // already set. save/restore returns the caller's clip and pen afterwards.
  p->save();
  p->setClipRect(r.ToQRect(), Qt::IntersectClip);
  p->setPen(ToQColor(color));
  p->drawText(r.ToQRect(), flags, s);
  p->restore();
}

namespace {

void Line(QPainter* p, int x1, int y1, int x2, int y2, COLORREF c) {
  // Changes the painter's pen and leaves it changed, so each caller wraps its use in save/restore.
  p->setPen(QPen(ToQColor(c), 1));
  p->drawLine(x1, y1, x2, y2);
}

// Top and left in one colour, bottom and right in another, one pixel in from r by inset.
void Bevel(QPainter* p, const CRect& r, int inset, COLORREF topLeft, COLORREF bottomRight) {
  // The right and bottom edges sit one pixel inside r. For left 0 and right 10 with inset 1, l is
  // 1 and rr is 8; a rectangle too small for the inset draws nothing.
  const int l = r.left + inset, t = r.top + inset, rr = r.right - 1 - inset,
            b = r.bottom - 1 - inset;
  if (rr < l || b < t) return;
  Line(p, l, t, rr, t, topLeft);
  Line(p, l, t, l, b, topLeft);
  Line(p, l, b, rr, b, bottomRight);
  Line(p, rr, t, rr, b, bottomRight);
}

}  // namespace

void DrawEdge(QPainter* p, const CRect& r, bool sunken) {
  p->save();
  // With antialiasing off, the one-pixel lines land on whole pixels instead of being smeared
  // across two.
  p->setRenderHint(QPainter::Antialiasing, false);
  if (sunken) {
    // Outer ring first, then the inner ring one pixel in. When sunken, the dark colours go
    // top-left; when raised, the light ones do.
    Bevel(p, r, 0, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Bevel(p, r, 1, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  } else {
    Bevel(p, r, 0, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Bevel(p, r, 1, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
  p->restore();
}

void DrawSunkenInner(QPainter* p, const CRect& r) {
  p->save();
  Bevel(p, r, 0, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  p->restore();
}

void DrawFixedCellEdge(QPainter* p, const CGridCtrl* grid, int nRow, int nCol, CRect rect) {
  const CCellID focus = grid->GetFocusCell();
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  if (grid->GetTrackFocusCell() && grid->IsValid(focus) &&
      (focus.row == nRow || focus.col == nCol)) {
    DrawSunkenInner(p, rect);
  } else {
    // Moving left and top out by one puts the light lines on the pixel before the cell. The right
    // and bottom lines lie on rect.right and rect.bottom themselves: for left 10 and right 20,
    // light is drawn at x 9 and dark at x 20.
    rect.left -= 1;
    rect.top -= 1;
    const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
    Line(p, rect.right, rect.top, rect.left, rect.top, light);
    Line(p, rect.left, rect.top, rect.left, rect.bottom, light);
    Line(p, rect.right, rect.top, rect.right, rect.bottom, dark);
    Line(p, rect.right, rect.bottom, rect.left, rect.bottom, dark);
  }
  p->restore();
}

void FrameRect(QPainter* p, const CRect& r, COLORREF c) {
  if (r.IsRectEmpty()) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setPen(QPen(ToQColor(c), 1));
  p->setBrush(Qt::NoBrush);
  // A one-pixel pen outlines width plus one pixels, so one is taken off. For a width of 10 the
  // QRect is 9 wide and the outline covers exactly 10 pixels.
  p->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  p->restore();
}

}  // namespace Quarn::Grid::detail
