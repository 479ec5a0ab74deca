// Widths of the views' fields and buttons from the font metrics of the longest text they show, so
// that a layout can never squeeze a value or a caption below its whole text.
#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace kmx::app {

// The outer size a line edit needs to show text whole in a font: the text, the edit's inner
// margins (2 pixels a side and 1 above and below in Qt), text and contents margins, the cursor,
// and the style's frame.
inline QSize LineEditSizeFor(const QLineEdit& edit, const QString& text, const QFontMetrics& fm) {
  const QMargins tm = edit.textMargins();
  const QMargins cm = edit.contentsMargins();
  const int width =
      fm.horizontalAdvance(text) + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
  const int height = fm.height() + 2 * 1 + tm.top() + tm.bottom() + cm.top() + cm.bottom();
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), &edit);
}

inline int LineEditWidthFor(const QLineEdit& edit, const QString& text) {
  return LineEditSizeFor(edit, text, edit.fontMetrics()).width();
}

// The edit is exactly as wide as its longest value needs.
inline void FitToLongest(QLineEdit* edit, const QString& longest) {
  edit->setFixedWidth(LineEditWidthFor(*edit, longest));
}

// A button (push, check or radio) whose text changes is never narrower than its longest text.
inline void FitToLongest(QAbstractButton* button, const QStringList& texts) {
  const QString shown = button->text();
  int width = 0;
  for (const QString& t : texts) {
    button->setText(t);
    width = std::max(width, button->sizeHint().width());
  }
  button->setText(shown);
  button->setMinimumWidth(width);
}

}  // namespace kmx::app
