// Text measurement shared by the canvas backends.
#include "canvas/text_metrics.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>

namespace Quarn::Chart {

QStringList SplitTextLines(const std::wstring& text) {
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
  return QString::fromStdWString(text).split(kBreak);
}

int LineHeight(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

int TextWidth(const QFont& font, const QString& line) { return QFontMetrics(font).horizontalAdvance(line); }

CSize MeasureText(const QFont& font, const std::wstring& text) {
  if (text.empty()) return {0, 0};
  const QStringList lines = SplitTextLines(text);
  const QFontMetrics metrics(font);
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, static_cast<int>(lines.size()) * (metrics.ascent() + metrics.descent())};
}

}  // namespace Quarn::Chart
